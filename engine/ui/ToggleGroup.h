#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine {
class FieldTable;
}

namespace engine::ui {

class Toggle;

// Keeps at most one of its toggles on; unless switching off is allowed, at
// least one as well (the first one is turned on when it starts with none).
class ToggleGroup : public Component {
public:
    static void DeclareFields(FieldTable& fields);

    bool AllowSwitchOff() const { return allowSwitchOff; }
    void SetAllowSwitchOff(bool on) { allowSwitchOff = on; }

    bool AnyTogglesOn() const;
    // The first toggle that is on and active, or null.
    Toggle* FirstActiveToggle() const;
    std::vector<Toggle*> Toggles() const;
    void SetAllTogglesOff(bool notify = true);
    // One on, or none when allowed.
    void EnsureValidState();

protected:
    void Start() override { EnsureValidState(); }

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void NotifyToggleOn(Toggle& on, bool notify);

    bool allowSwitchOff = false;
    std::vector<Handle<Toggle>> toggles;
};

}  // namespace engine::ui
