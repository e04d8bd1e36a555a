/*
 * Keeps a fixed set of buttons in step with the local player's party. Build makes the buttons;
 * Tick reads the member list anew, fills one button per name and hides the rest, so joins and
 * leaves show without any event. A click looks the name up among the online players and sends the
 * target command.
 */
#include "game/client/UIPartyHUD.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"

void UIPartyHUD::Build(int count) {
    memberButtons.clear();
    for (int i = 0; i < count; ++i)
        memberButtons.emplace_back(&engine::ui::UiBuilder::CreateButton(
            GetGameObject(), "Member" + std::to_string(i + 1), "", {0, -50.0f * i}, {200, 44}));
}

void UIPartyHUD::Tick() {
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    // Null covers no player, no party and no list alike, and hides all the buttons below.
    const std::vector<std::string>* members =
        local && local->InParty() && local->party.members ? &*local->party.members : nullptr;
    for (size_t i = 0; i < memberButtons.size(); ++i) {
        engine::ui::Button* button = memberButtons[i].Get();
        if (!button) continue;
        bool filled = members && i < members->size();
        if (button->GetGameObject().ActiveSelf() != filled) button->GetGameObject().SetActive(filled);
        if (!filled) continue;
        const std::string member = (*members)[i];
        if (auto* label = button->GetGameObject().GetComponentInChildren<engine::ui::Label>(true))
            label->SetText(member);
        // The listener holds its own copy of the name, since the list may change before the click.
        button->onClick.SetListener([this, member] { OnClickMember(member); });
    }
}

void UIPartyHUD::OnClickMember(const std::string& member) {
    ActorWorld& world = ActorWorld::Of(GetScene());
    Player* local = world.localPlayer;
    if (!local) return;
    auto found = world.onlinePlayers.find(member);
    if (found == world.onlinePlayers.end() || !found->second) return;
    local->CmdSetTarget(&found->second->Identity());
}
