/*
 * Build creates the panel hidden; Tick then derives its visibility and the button's listener from
 * the scene's current local player, so no record of the player's death is kept here.
 */
#include "game/client/UIRespawn.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"

void UIRespawn::Build() {
    engine::GameObject& root = engine::ui::UiBuilder::Element(GetGameObject(), "Panel", {}, {400, 200});
    panel = &root;
    respawnButton = &engine::ui::UiBuilder::CreateButton(root, "Respawn", "부활", {0, -40}, {200, 60});
    root.SetActive(false);
}

void UIRespawn::Tick() {
    Player* local = ActorWorld::Of(GetScene()).localPlayer;
    engine::GameObject* shown = panel.Get();
    if (!shown) return;
    bool dead = local && local->health() == 0;
    if (shown->ActiveSelf() != dead) shown->SetActive(dead);
    if (engine::ui::Button* button = respawnButton.Get())
        button->onClick.SetListener([this] {
            // Looked up again at click time, because the local player seen by the tick may be gone
            // by then.
            if (Player* player = ActorWorld::Of(GetScene()).localPlayer) player->CmdRespawn();
        });
}
