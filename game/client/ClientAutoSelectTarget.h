#pragma once

#include "game/client/services/AutoSelectTarget.h"

class Player;
class Monster;

namespace engine {
class Transform;
}

// Every 0.25 s the local player's nearest valid enemy within 10 units becomes
// its target through the server: monsters of another realm and ally, or in
// an open-PVP area, for a PVP user, other players. None clears the target.
class ClientAutoSelectTarget : public AutoSelectTarget {
public:
    static constexpr float AUTO_SELECT_TARGET_REFRESH_TIME = 0.25f;

    float _distance = 10.0f;

    void Initialize() override;
    void OnLateUpdate() override;
    void SetDeadAutoTargetMonster(Entity* monster) override;
    // The searches, each skipping deadTarget (none: nothing).
    void SetAutoSelectTarget(Entity* deadTarget);
    void SetAutoSelectPlayerTarget(Entity* deadTarget);

private:
    template <class Candidate, class Valid>
    void Search(Entity* deadTarget, Valid valid);
    void Decide(Entity* candidate);

    Player* _thisPlayer = nullptr;
    engine::Transform* _thisTransform = nullptr;
    float _checkRefreshTime = 0.0f;
};
