#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FramePhase.h"

namespace engine {

class Scene;

// Per-phase systems of a scene. A module adds a callback for a phase; within a
// phase systems run by ascending order, ties in the order they were added. An
// exception escaping a system is logged with its name and the frame continues.
//
//   auto id = scene.Systems().Add(engine::FramePhase::AfterFixedStep, "physics",
//                                 [world](engine::Scene&) { world->Step(); });
//   scene.Systems().Remove(id);
class FrameSystems {
public:
    using Callback = std::function<void(Scene&)>;
    using SystemId = uint64_t;

    SystemId Add(FramePhase phase, std::string name, Callback callback, int order = 0);
    // Removing an unknown or already removed id does nothing; removal during the
    // phase takes effect at once (the removed system is not called again).
    void Remove(SystemId id);
    size_t Count(FramePhase phase) const;

    // Runs the systems of a phase (called by the scene's frame).
    void Run(FramePhase phase, Scene& scene);

private:
    struct Entry {
        SystemId id;
        std::string name;
        Callback callback;
        int order;
    };
    std::array<std::vector<Entry>, kFramePhaseCount> phases_;
    SystemId nextId_ = 1;
};

}  // namespace engine
