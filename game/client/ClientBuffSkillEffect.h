#pragma once

#include "engine/core/Vector3.h"
#include "game/client/services/BuffSkillEffect.h"

// Stays with its buffed entity while the buff lasts (after the buff has been
// seen), wandering around it when the skill asks; never longer than 30 s.
class ClientBuffSkillEffect : public BuffSkillEffect {
public:
    float _randomMoveRefreshDelay = 3.0f;
    float _randomMoveSpeed = 0.08f;
    float _randomMoveMaxDistance = 3.0f;
    float _randomMoveOverDistance = 5.0f;
    float _safeDestory = 30.0f;

    bool IsSyncBuff() const { return _isSyncBuff; }

protected:
    void Tick() override;

private:
    engine::Vector3 TargetCentre() const;
    void WanderStep();
    // True while the target carries the buff; ends the effect once it is gone.
    bool FollowBuff();

    float _randomMoveRefreshDelta = 0.0f;
    engine::Vector3 _randomMoveDirection{0.0f, 0.0f, 0.0f};
    engine::Vector3 _randomMoveResultPosition{0.0f, 0.0f, 0.0f};
    bool _isSyncBuff = false;
};
