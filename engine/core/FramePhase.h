#pragma once

namespace engine {

// Points of a frame where engine modules plug in their systems. A frame runs:
//
//   clock read (Time::BeginFrame)
//   Input            input and UI events
//   NetworkReceive   messages in
//   per fixed step (0..5 of them):
//     BeforeFixedStep, components' FixedStep, AfterFixedStep (physics step, triggers)
//   pending Starts, components' Tick
//   Tick             after the components' Tick (agents move)
//   timers, routines
//   components' LateTick
//   LateTick         after the components' LateTick (animation, agent copy-back)
//   PostLate         camera follow, layout
//   NetworkSend      messages out
//   Render
//   end-of-frame routines
//   EndOfFrame       then pending destructions
enum class FramePhase {
    Input,
    NetworkReceive,
    BeforeFixedStep,
    AfterFixedStep,
    Tick,
    LateTick,
    PostLate,
    NetworkSend,
    Render,
    EndOfFrame,
};

inline constexpr int kFramePhaseCount = static_cast<int>(FramePhase::EndOfFrame) + 1;

const char* FramePhaseName(FramePhase phase);

}  // namespace engine
