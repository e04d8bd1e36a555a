/*
 * Answers button and axis queries from the platform, or in simulated mode from values stored by
 * the setters. The setters write in either mode, so a value set earlier shows up once simulation
 * is switched on.
 */
#include "engine/input/VirtualInput.h"

namespace engine::input {

float VirtualInput::GetAxis(const std::string& name, bool raw) const {
    if (!Simulated()) return raw ? platform.GetAxisRaw(name) : platform.GetAxis(name);
    auto it = axes.find(name);
    float v = it == axes.end() ? 0.0f : it->second;
    // Raw reads keep only the sign: 0.25 becomes 1.
    if (raw && v > 0) return 1;
    if (raw && v < 0) return -1;
    return v;
}

bool VirtualInput::GetButton(const std::string& name) const {
    if (!Simulated()) return platform.GetButton(name);
    auto it = buttons.find(name);
    return it != buttons.end() && it->second.pressed;
}

bool VirtualInput::GetButtonDown(const std::string& name) const {
    if (!Simulated()) return platform.GetButtonDown(name);
    auto it = buttons.find(name);
    // A press stored in frame 7 reads as down in frame 8 alone.
    return it != buttons.end() && it->second.lastPressedFrame == platform.Frame() - 1;
}

bool VirtualInput::GetButtonUp(const std::string& name) const {
    if (!Simulated()) return platform.GetButtonUp(name);
    auto it = buttons.find(name);
    return it != buttons.end() && it->second.releasedFrame == platform.Frame() - 1;
}

void VirtualInput::SetButtonDown(const std::string& name) {
    SimulatedButton& b = buttons[name];
    // A repeated press must not renew the frame, or a held button would read as down again.
    if (b.pressed) return;
    b.pressed = true;
    b.lastPressedFrame = platform.Frame();
}

void VirtualInput::SetButtonUp(const std::string& name) {
    SimulatedButton& b = buttons[name];
    b.pressed = false;
    b.releasedFrame = platform.Frame();
}

void VirtualInput::SetAxis(const std::string& name, float value) { axes[name] = value; }

}  // namespace engine::input
