#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

class ClientSystemMessage;

namespace engine::ui {
class Label;
}

// One floating message: grows in, rises, fades near the top and is removed;
// it tells its manager when its grow-in ends and when it goes.
class SystemMessagePopup : public engine::Component {
public:
    float SIZE_UP_START_SIZE = 0.1f;
    float SIZE_UP_MOVE_SPEED = 100.0f;
    float SIZE_UP_TIME = 0.15f;
    float SIZE_DOWN_MIN_SIZE = 0.8f;
    float FADE_START_POS = 200.0f;
    float DESTROY_POS = 400.0f;
    float SLOW_MOVE_SPEED = 200.0f;
    float FAST_MOVE_SPEED = 200.0f;

    ClientSystemMessage* manager = nullptr;

    void ShowMessage(const std::string& message, engine::render::Color fontColor);
    void SetFastMove(int index);
    engine::ui::Label* text() const;
    float Height() const;

protected:
    void Tick() override;

private:
    void SetHeight(float height);
    void SetScale(float scale);

    bool _isFinishSizeUp = false;
    bool _isDestroy = false;
    bool _isFastMove = false;
    float _deltaTIme = 0.0f;
};
