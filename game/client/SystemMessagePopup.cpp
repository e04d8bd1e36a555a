/*
 * Drives one message by its local height. ShowMessage resets the state; Tick then grows the
 * message to full size, tells the manager, and from there lets it rise and shrink, fading past
 * FADE_START_POS, until it is above DESTROY_POS. _deltaTIme times both the grow-in and a later
 * fast move, so it is zeroed when either ends.
 */
#include "game/client/SystemMessagePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/client/ClientSystemMessage.h"

engine::ui::Label* SystemMessagePopup::text() const {
    return GetGameObject().GetComponentInChildren<engine::ui::Label>(true);
}

float SystemMessagePopup::Height() const { return GetTransform().LocalPosition().y; }

void SystemMessagePopup::SetHeight(float height) {
    engine::Vector3 at = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({at.x, height, at.z});
}

void SystemMessagePopup::SetScale(float scale) { GetTransform().SetLocalScale({scale, scale, 1.0f}); }

void SystemMessagePopup::ShowMessage(const std::string& message, engine::render::Color fontColor) {
    if (engine::ui::Label* label = text()) {
        label->SetText(message);
        label->SetColor(fontColor);
    }
    _isFastMove = _isFinishSizeUp = _isDestroy = false;
    _deltaTIme = 0.0f;
    SetScale(SIZE_UP_START_SIZE);
    GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void SystemMessagePopup::SetFastMove(int) {
    if (_isFastMove) return;
    _isFastMove = true;
    _deltaTIme = 0.0f;
}

void SystemMessagePopup::Tick() {
    float dt = GetTime().DeltaTime();
    if (!_isFinishSizeUp) {
        _deltaTIme += dt;
        if (_deltaTIme >= SIZE_UP_TIME) {
            _deltaTIme = 0.0f;
            _isFinishSizeUp = true;
            SetScale(1.0f);
            // Sets the exact end height, by default 100 * 0.15 = 15, so the rise starts from the
            // same place whatever the frame times were.
            SetHeight(SIZE_UP_MOVE_SPEED * SIZE_UP_TIME);
            if (manager) manager->EndPopupMessageSizeUpAnimation();
        } else {
            SetScale(SIZE_UP_START_SIZE + _deltaTIme * (1.0f - SIZE_UP_START_SIZE) / SIZE_UP_TIME);
            SetHeight(Height() + SIZE_UP_MOVE_SPEED * dt);
        }
        return;
    }
    float height = Height();
    if (height > DESTROY_POS) {
        // Keeps the manager's notice and the removal to one each, should Tick run again before the
        // object is gone.
        if (!_isDestroy) {
            _isDestroy = true;
            if (manager) manager->DestoryPopupMessage();
            GetScene().Destroy(GetGameObject());
        }
        return;
    }
    // With the defaults, height 300 gives an alpha of 1 - 100 / 200 = 0.5.
    if (height > FADE_START_POS) {
        if (engine::ui::Label* label = text())
            label->SetAlpha(1.0f - (height - FADE_START_POS) / (DESTROY_POS - FADE_START_POS));
    }
    float speed = SLOW_MOVE_SPEED;
    if (_isFastMove) {
        _deltaTIme += dt;
        if (_deltaTIme >= SIZE_UP_TIME) {
            _deltaTIme = 0.0f;
            _isFastMove = false;
        }
        speed = FAST_MOVE_SPEED;
    }
    height += speed * dt;
    SetHeight(height);
    // By default b is 400 - 15 = 385, so the scale is 0.8 + 0.2 * 0.5 = 0.9 at height 192.5 and
    // 0.8 at 385.
    float b = DESTROY_POS - SIZE_UP_MOVE_SPEED * SIZE_UP_TIME;
    SetScale(SIZE_DOWN_MIN_SIZE + (1.0f - SIZE_DOWN_MIN_SIZE) * (b - height) / b);
}
