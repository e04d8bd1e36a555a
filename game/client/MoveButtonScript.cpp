/*
 * Turns pointer events on the pad into inputVector, the knob's offset and the local player's move
 * direction. A press is handled as a drag, so it steers at once, and a release zeroes all three.
 * How far the drag goes affects inputVector and the knob, but not the length of the player's
 * direction.
 */
#include "game/client/MoveButtonScript.h"

#include <cmath>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"

void MoveButtonScript::OnPointerDown(engine::ui::PointerEventData& e) { OnDrag(e); }

void MoveButtonScript::OnDrag(engine::ui::PointerEventData& e) {
    engine::ui::RectTransform* background = bgImg.Get();
    if (!background) return;
    engine::Vector2 local;
    if (!background->ScreenPointToLocal(e.position, local)) return;
    engine::Vector2 size = background->Size();
    if (size.x == 0.0f || size.y == 0.0f) return;
    // On a 200 by 200 pad, local (100, 0) gives v = (0.5, 0) and a knob offset of about 33.
    // Capping v at length 1 keeps the knob within a third of the pad's size.
    engine::Vector2 v{local.x / size.x, local.y / size.y};
    float length = std::hypot(v.x, v.y);
    if (length > 1.0f) v = {v.x / length, v.y / length};
    inputVector = {v.x, v.y, 0.0f};
    if (engine::ui::RectTransform* knob = joystickImg.Get())
        knob->SetAnchoredPosition({v.x * size.x / 3.0f, v.y * size.y / 3.0f});
    // The centre itself has no angle: it stands still rather than walking right.
    engine::Vector2 direction{0.0f, 0.0f};
    if (local.x != 0.0f || local.y != 0.0f) {
        float a = std::atan2(local.y, local.x);
        direction = {std::cos(a), std::sin(a)};
    }
    if (Player* player = ActorWorld::Of(GetScene()).localPlayer) player->JoyStickMoveDirection = direction;
}

void MoveButtonScript::OnPointerUp(engine::ui::PointerEventData&) {
    inputVector = {0.0f, 0.0f, 0.0f};
    if (engine::ui::RectTransform* knob = joystickImg.Get()) knob->SetAnchoredPosition({0.0f, 0.0f});
    if (Player* player = ActorWorld::Of(GetScene()).localPlayer) player->JoyStickMoveDirection = {0.0f, 0.0f};
}
