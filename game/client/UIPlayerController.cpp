/*
 * Builds a panel with an auto-target button and, by checking on each tick, shows it while the
 * scene has a local player.
 */
#include "game/client/UIPlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"

void UIPlayerController::Build() {
    engine::GameObject& root = engine::ui::UiBuilder::Element(GetGameObject(), "Panel", {}, {300, 120});
    panel = &root;
    autoTargetButton = &engine::ui::UiBuilder::CreateButton(root, "AutoTarget", "자동", {0, 0}, {120, 60});
    root.SetActive(false);
}

void UIPlayerController::Tick() {
    engine::GameObject* shown = panel.Get();
    if (!shown) return;
    bool present = ActorWorld::Of(GetScene()).localPlayer != nullptr;
    if (shown->ActiveSelf() != present) shown->SetActive(present);
    if (engine::ui::Button* button = autoTargetButton.Get())
        button->onClick.SetListener([this] {
            // The player is looked up at the click rather than captured, as it may be gone or
            // replaced since the listener was set.
            if (Player* local = ActorWorld::Of(GetScene()).localPlayer) local->SetAutoTargetMonster();
        });
}
