#pragma once

#include "engine/input/InputState.h"

#include <map>
#include <string>

namespace engine::input {

// Named buttons and axes answered either by the platform (InputState) or, in
// simulated mode, by values that on-screen touch widgets set. A simulated
// press stores its frame number and reads as "down" during the frame after
// it, so a widget's press event and the reader's query need no ordering.
class VirtualInput {
public:
    explicit VirtualInput(const InputState& platform) : platform(platform) {}

    // Simulated mode is on for phone builds, or when asked for on desktop.
    void SetSimulateOnDesktop(bool on) { simulateOnDesktop = on; }
    bool SimulateOnDesktop() const { return simulateOnDesktop; }
    void SetPhone(bool on) { phone = on; }
    bool Simulated() const { return simulateOnDesktop || phone; }

    float GetAxis(const std::string& name, bool raw) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    void SetButtonDown(const std::string& name);
    void SetButtonUp(const std::string& name);
    void SetAxis(const std::string& name, float value);
    void SetAxisPositive(const std::string& name) { SetAxis(name, 1); }
    void SetAxisNegative(const std::string& name) { SetAxis(name, -1); }
    void SetAxisZero(const std::string& name) { SetAxis(name, 0); }

private:
    struct SimulatedButton {
        int64_t lastPressedFrame = -5;
        int64_t releasedFrame = -5;
        bool pressed = false;
    };

    const InputState& platform;
    bool simulateOnDesktop = false;
    bool phone = false;
    std::map<std::string, SimulatedButton> buttons;
    std::map<std::string, float> axes;
};

}  // namespace engine::input
