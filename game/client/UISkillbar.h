#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Player;

namespace engine::ui {
class Button;
}

// The skill bar's slots as click buttons: a press uses the entry's skill or
// item, or, in attach mode, writes the name being attached into the entry
// and stores the bar. Icons, cooldowns, hotkeys and pages come with the
// bar's own window.
class UISkillbar : public engine::Component {
public:
    // One button per entry of the local player's bar.
    std::vector<engine::Handle<engine::ui::Button>> slots;

    // "Slot1" ... "Slot<count>" under the component's object.
    void Build(int count);

    void OnClickQuickSlot(Player& player, int slotIndex, int index, bool isSkill, bool showFailPopup);
    // Starts attach mode for a skill or inventory item the local player has; false otherwise.
    bool SetEnableAttachSlot(const std::string& attachName);
    void SetDisableAttachSlot();
    bool IsAttaching() const { return _isAttachSlot; }

protected:
    void Tick() override;

private:
    bool _isAttachSlot = false;
    std::string _attachName;
};
