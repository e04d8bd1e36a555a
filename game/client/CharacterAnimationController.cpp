/*
 * Picks which of eight animations a character shows from the flags in States, and how long each
 * frame lasts.
 */
#include "game/client/CharacterAnimationController.h"

void CharacterAnimationController::Initialize(Entity& owner) {
    FrameAnimationController::Initialize(owner);
    SetUpKind({{4, 5, true},
               {8, 10, false},
               {0, 3, true},
               {7, 7, true},
               {6, 6, true},
               {8, 8, true},
               {7, 7, true},
               {11, 11, true}},
              {0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 8);
}

void CharacterAnimationController::ChangeAnimation() {
    // The order is the precedence: with 1 and 2 both set, 1 wins. DEAD is read first, so States
    // needs eight entries.
    for (int animation : {DEAD, 1, 3, 4, 2, 5, 6}) {
        if (States[animation]) {
            SetAnimationIndex(animation);
            return;
        }
    }
    SetAnimationIndex(0);
}

float CharacterAnimationController::FrameTimeFor(int animation, float playTime) const {
    switch (animation) {
        // Divides by the animation's frame count: 0 shows frames 4 to 5, hence two.
        case 0: return playTime / 2.0f;
        case 1: return playTime / 3.0f;
        case 2: return playTime / 4.0f;
        default: return playTime;
    }
}
