/*
 * Supplies the monster's frame table and picks its animation from the flags in a fixed priority
 * (dead, 1, 3, 2, else 0), so several flags may be set at once.
 */
#include "game/client/MonsterAnimationController.h"

#include "engine/core/Log.h"
#include "game/actors/Monster.h"

void MonsterAnimationController::Initialize(Entity& owner) {
    // The base goes first: SetUpKind shows a frame at once, through the renderer and shadow
    // prepared there.
    FrameAnimationController::Initialize(owner);
    if (!dynamic_cast<Monster*>(&owner)) engine::Log::Warning("Monster is Null");
    SetUpKind({{0, 3, true}, {8, 11, false}, {4, 7, true}, {8, 8, true}, {12, 12, true}},
              {UnsetPlayTime, 1.0f, UnsetPlayTime, 1.0f, 1.0f}, 5);
}

void MonsterAnimationController::ChangeAnimation() {
    for (int animation : {DEAD, 1, 3, 2}) {
        if (States[animation]) {
            SetAnimationIndex(animation);
            return;
        }
    }
    SetAnimationIndex(0);
}

void MonsterAnimationController::OnFadeInEnd() {
    if (Entity* owner = Owner(); owner && dynamic_cast<Monster*>(owner))
        owner->CreateEffect("MonsterAppearEffect", {0.0f, 0.0f, 0.0f}, true, true);
}
