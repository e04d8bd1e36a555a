/*
 * Places, scales and colours a skill's cast rectangle once, then keeps it aimed on each update.
 * OnInitialized stores both ends and the pivot entity in fields, and the later OnUpdate calls work
 * from those through AngleChange. The pointers are raw and read again every time, so the objects
 * behind them have to outlive their use here.
 */
#include "game/client/ClientSkillCastArea.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/Entity.h"

void ClientSkillCastArea::OnInitialized(engine::Vector2 nonTarget, engine::Transform* ownerTransform,
                                        engine::Transform* targetTransform, float skillRange, float moveRange,
                                        bool isDamage, Skill::SkillPivot skillSpawnPivot,
                                        Entity* skillSpawnPivotEntity) {
    _ownerTransform = ownerTransform;
    _targetTransform = targetTransform;
    _skillSpawnPivot = skillSpawnPivot;
    _skillSpawnPivotEntity = skillSpawnPivotEntity;
    engine::Transform& own = GetTransform();
    // A zero vector means no ground point was given, and the rectangle then sits at the pivot.
    if (nonTarget != engine::Vector2{0.0f, 0.0f}) {
        own.SetPosition({nonTarget.x, nonTarget.y, 0.0f});
    } else if (skillSpawnPivotEntity) {
        own.SetLocalPosition(Skill::GetSpawnPivotPosition(skillSpawnPivot, skillSpawnPivotEntity->lookDirection));
    }
    float y = skillRange * 100.0f;
    // With a move range only half the skill range counts: range 2 and move 3 give 100 + 300 = 400
    // long and 200 high.
    float x = moveRange != 0.0f ? skillRange * 50.0f + moveRange * 100.0f : skillRange * 100.0f;
    own.SetLocalScale({x, y, 0.0f});
    if (ownerTransform != targetTransform)
        AngleChange();
    else
        own.SetEulerAngles({0.0f, 0.0f, 0.0f});
    if (auto* sprite = GetGameObject().GetComponentInChildren<engine::render::SpriteRenderer>(true))
        sprite->color = isDamage ? DAMAGE_COLOR : HEAL_COLOR;
}

void ClientSkillCastArea::AngleChange() {
    if (!_ownerTransform || !_targetTransform || _ownerTransform == _targetTransform || !_skillSpawnPivotEntity) return;
    engine::Transform* mount = _skillSpawnPivotEntity->effectMount();
    engine::Vector3 base = mount ? mount->Position() : _skillSpawnPivotEntity->GetTransform().Position();
    engine::Vector3 p = base + Skill::GetSpawnPivotPosition(_skillSpawnPivot, _skillSpawnPivotEntity->lookDirection);
    engine::Vector3 to = _targetTransform->Position();
    // The difference runs from target to pivot, so 180 is taken off to face the target: pivot (0,
    // 1) and target (5, 1) give 180 - 180 = 0.
    float a = std::atan2(p.y - to.y, p.x - to.x) * 180.0f / std::numbers::pi_v<float>;
    GetTransform().SetEulerAngles({0.0f, 0.0f, a - 180.0f});
    GetTransform().SetPosition(p);
}

void ClientSkillCastArea::OnUpdate() {
    if (_ownerTransform && _targetTransform) AngleChange();
}
