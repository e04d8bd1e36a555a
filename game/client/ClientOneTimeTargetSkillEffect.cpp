/*
 * Keeps an effect on its target or at a fixed point: Start turns the duration into an end time,
 * and LateTick moves the effect and destroys it when that time passes or the followed target is
 * gone.
 */
#include "game/client/ClientOneTimeTargetSkillEffect.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void ClientOneTimeTargetSkillEffect::DeclareFields(engine::FieldTable& fields) {
    fields.Field("time", &ClientOneTimeTargetSkillEffect::time);
}

void ClientOneTimeTargetSkillEffect::Start() { endTime = GetTime().EngineTime() + time; }

void ClientOneTimeTargetSkillEffect::LateTick() {
    engine::Transform& own = GetTransform();
    // A target on its way out counts as gone in the frame it was destroyed.
    engine::GameObject* followed = target.Get();
    if (followed && followed->IsDestroyPending()) followed = nullptr;
    if (followed) own.SetPosition(followed->GetTransform().Position() + _pivot);
    // A fixed point wins over a target, and such an effect outlives the loss of its target.
    if (NontTargetInitSkill) own.SetPosition(engine::Vector3{NonTargetPos.x, NonTargetPos.y, 0.0f} + _pivot);
    if (!NontTargetInitSkill && !followed) {
        GetScene().Destroy(GetGameObject());
        return;
    }
    if (GetTime().EngineTime() > endTime) GetScene().Destroy(GetGameObject());
}
