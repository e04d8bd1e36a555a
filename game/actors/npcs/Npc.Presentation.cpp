/*
 * Shows an NPC's state on screen. LateTick turns state, velocity and look direction into animation
 * flags and a facing, and adds an effect after a jump. UpdateOverlays refreshes the quest marker
 * for the local player and then the category label, which is created when first needed and reused
 * afterwards.
 */
#include "game/actors/Npc.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/TextLabel.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Player.h"
#include "game/client/services/BaseAnimationController.h"
#include "game/content/ContentLoader.h"

namespace {

constexpr int kIdle = 0;
constexpr int kMoving = 2;
constexpr size_t kFlags = 8;
// A move longer than this between two late ticks was a jump, which the NPC shows with an effect.
constexpr float kAppearDistance = 2.0f;

}  // namespace

void Npc::LateTick() {
    if (!WorthUpdatingThisFrame()) return;
    if (animationController) {
        std::vector<bool>& flags = animationController->States;
        // Grows the list if it is too short, so the fill below stays in range. Flags beyond the
        // first eight are left alone.
        if (flags.size() < kFlags) flags.resize(kFlags);
        std::fill(flags.begin(), flags.begin() + kFlags, false);
        // An NPC in "MOVING" whose agent has no velocity, for instance before its path is ready,
        // is shown idle.
        const bool walking = state() == "MOVING" && agent && agent->velocity() != engine::Vector2{0.0f, 0.0f};
        flags[walking ? kMoving : kIdle] = true;
        const bool left = lookDirection == engine::Vector2{-1.0f, 0.0f};
        // Left is the unturned pose; every other look direction gets the half turn about y.
        animationController->ChangeDirection(left ? engine::Vector3{0.0f, 0.0f, 0.0f}
                                                  : engine::Vector3{0.0f, 180.0f, 0.0f});
        animationController->ChangeAnimation(false);
        animationController->OnUpdate();
    }
    const engine::Vector2 here = GetTransform().Position().XY();
    if ((here - _prevPosition).Magnitude() > kAppearDistance)
        CreateEffect("NPCAppearEffect", {0.0f, 0.0f, 0.0f}, false, false);
    // Stored after the comparison. A tick skipped above leaves it alone, so the distance runs from
    // the last tick that was carried out.
    _prevPosition = here;
}

void Npc::UpdateOverlays() {
    Entity::UpdateOverlays();
    if (engine::render::TextLabel* marker = questOverlay.Get())
        if (const Player* local = ActorWorld::Of(GetScene()).localPlayer) marker->text = QuestMarker(*local);
    UpdateCategoryOverlay();
}

void Npc::UpdateCategoryOverlay() {
    // A dedicated server shows nothing.
    if (IsServer() && !IsClient()) return;
    engine::render::TextLabel* label = categoryOverlay.Get();
    if (npcCategory == NPCCartegory::none) {
        // The label is hidden, not destroyed, so a category set later can show the same object
        // again.
        if (label && label->GetGameObject().ActiveSelf()) label->GetGameObject().SetActive(false);
        return;
    }
    if (!label) {
        const engine::Template* overlay = ContentLoader::LoadPath<engine::Template>("NPCCategoryOverlay");
        if (!overlay) return;
        engine::GameObject* parent =
            animationControllerTransform ? animationControllerTransform->GetGameObject().Parent() : nullptr;
        engine::GameObject& made = GetScene().Instantiate(*overlay, {0.0f, 0.0f, 0.0f}, {}, parent, true);
        made.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        if (made.ChildCount() > 0) label = made.Child(0).GetComponent<engine::render::TextLabel>();
        // Remembered so that the next call finds this label instead of creating another overlay.
        categoryOverlay = label;
        if (!label) return;
    } else if (!label->GetGameObject().ActiveSelf()) {
        label->GetGameObject().SetActive(true);
    }
    label->text = CategoryLabel();
}
