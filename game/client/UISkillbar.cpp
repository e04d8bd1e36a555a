/*
 * Turns the entries of the local player's bar into button actions. Tick resolves each entry's name
 * to an index and gives the button a listener that carries it; a click ends in OnClickQuickSlot,
 * which uses that index or, in attach mode, overwrites the entry instead. SetEnableAttachSlot
 * turns the mode on, and the next handled click turns it off.
 */
#include "game/client/UISkillbar.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"

void UISkillbar::Build(int count) {
    slots.clear();
    // Slots stand 70 apart from x = -300, so the first is at -300 and the second at -230; at a
    // width of 64 that leaves a gap of 6.
    for (int i = 0; i < count; ++i)
        slots.emplace_back(&engine::ui::UiBuilder::CreateButton(GetGameObject(), "Slot" + std::to_string(i + 1), "",
                                                                {-300.0f + 70.0f * i, 0}, {64, 64}));
}

void UISkillbar::OnClickQuickSlot(Player& player, int slotIndex, int index, bool isSkill, bool showFailPopup) {
    if (_isAttachSlot) {
        // An index outside the bar writes nothing, yet the bar is still saved and attach mode
        // still ends.
        if (slotIndex >= 0 && static_cast<size_t>(slotIndex) < player.skillbar.size())
            player.skillbar[static_cast<size_t>(slotIndex)].reference = _attachName;
        player.SaveSkillbar();
        SetDisableAttachSlot();
        return;
    }
    if (isSkill)
        player.TryUseSkill(index, false, showFailPopup);
    else
        player.CmdUseInventoryItem(index);
}

bool UISkillbar::SetEnableAttachSlot(const std::string& attachName) {
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    if (!local) return false;
    // Stored before the check; a refused name also switches attach mode off, so it is not written
    // into an entry.
    _attachName = attachName;
    if (local->GetSkillIndexByName(attachName) == -1 && local->GetInventoryIndexByName(attachName) == -1) {
        SetDisableAttachSlot();
        return false;
    }
    _isAttachSlot = true;
    return true;
}

void UISkillbar::SetDisableAttachSlot() { _isAttachSlot = false; }

void UISkillbar::Tick() {
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    if (!local) return;
    for (size_t i = 0; i < slots.size() && i < local->skillbar.size(); ++i) {
        engine::ui::Button* button = slots[i].Get();
        if (!button) continue;
        const std::string& reference = local->skillbar[i].reference;
        int skill = reference.empty() ? -1 : local->GetSkillIndexByName(reference);
        // Stays -1 once a skill has matched, so a name shared by a skill and an item counts as the
        // skill.
        int item = skill != -1 || reference.empty() ? -1 : local->GetInventoryIndexByName(reference);
        int slot = static_cast<int>(i);
        if (skill != -1)
            button->onClick.SetListener([this, slot, skill] {
                if (Player* p = ActorWorld::Of(GetScene()).localPlayer) OnClickQuickSlot(*p, slot, skill, true, true);
            });
        else if (item != -1 || _isAttachSlot)
            button->onClick.SetListener([this, slot, item] {
                if (Player* p = ActorWorld::Of(GetScene()).localPlayer) OnClickQuickSlot(*p, slot, item, false, true);
            });
        else
            button->onClick.RemoveAllListeners();
    }
}
