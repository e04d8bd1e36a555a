/*
 * Holds the shared life cycle of skill effects: the network references to target and caster,
 * resolved to entities on every call, and the helpers that derived effects use in their start
 * hooks and fixed steps. Changing a reference sets its dirty bit, which picks what the next update
 * carries. Ending goes through End, so a timer and a step may both ask for it.
 */
#include "game/actors/effects/SkillEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"

namespace {

Entity* EntityOf(engine::net::NetworkIdentity* identity) {
    return identity ? identity->GetGameObject().GetComponent<Entity>() : nullptr;
}

}  // namespace

void SkillEffect::DeclareFields(engine::FieldTable& fields) {
    NetworkBehaviour::DeclareFields(fields);
    fields.Field("HitDiv", &SkillEffect::HitDiv);
    fields.Field("onSetInitialPosition", &SkillEffect::onSetInitialPosition);
}

Entity* SkillEffect::target() const { return EntityOf(_target.Get(*this)); }
Entity* SkillEffect::caster() const { return EntityOf(_caster.Get(*this)); }

void SkillEffect::SetTarget(Entity* value) {
    if (_target.Set(value ? &value->Identity() : nullptr)) SetDirtyBit(TargetBit);
}

void SkillEffect::SetCaster(Entity* value) {
    if (_caster.Set(value ? &value->Identity() : nullptr)) SetDirtyBit(CasterBit);
}

bool SkillEffect::OnSerialize(engine::net::NetworkWriter& writer, bool initialState) {
    uint64_t mask = initialState ? (TargetBit | CasterBit) : DirtyBits();
    // The initial state carries both references and needs no mask; an update needs it so that the
    // reader knows what follows. OnDeserialize must keep the same order, target before caster.
    if (!initialState) WriteDirtyBits(writer);
    if (mask & TargetBit) _target.Write(writer);
    if (mask & CasterBit) _caster.Write(writer);
    return (mask & (TargetBit | CasterBit)) != 0;
}

void SkillEffect::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    uint64_t mask = initialState ? (TargetBit | CasterBit) : ReadDirtyBits(reader);
    if (mask & TargetBit) _target.Read(reader);
    if (mask & CasterBit) _caster.Read(reader);
}

void SkillEffect::End() {
    if (ended || !IsServer()) return;
    // Set before Destroy, so a repeated call returns at the guard and derived steps stop at
    // Ended().
    ended = true;
    if (engine::net::NetworkServer* server = Identity().Server()) server->Destroy(GetGameObject());
}

bool SkillEffect::CasterLost(const Entity* current) const {
    // Strictly greater: a caster exactly 10 units away still holds the effect.
    return !current ||
           engine::Vector3::Distance(current->GetTransform().LocalPosition(), GetTransform().Position()) > CasterLeash;
}

void SkillEffect::InvokeInitialPosition() {
    for (const std::string& message : onSetInitialPosition) GetGameObject().SendMessage(message);
}

void SkillEffect::StartDecay(float& decayTime) {
    // The timer keeps a reference to decayTime, so callers must pass something that lives as long
    // as the timer, such as a member. A value of 20 ends the effect on the 20th tick, 0.5 on the
    // first.
    ScheduleRepeating("DecreaseTime", 1.0, 1.0, [this, &decayTime] {
        decayTime -= 1.0f;
        if (decayTime <= 0.0f) End();
    });
}

engine::Vector2 SkillEffect::Position2D() const { return GetTransform().Position().XY(); }

int32_t SkillEffect::Hit(Entity& caster, Entity& victim, const std::string& skillName, float physicalDamage,
                         float magicalDamage, float stunChance, float stunTime) const {
    int32_t physical = SkillTargeting::Plain(physicalDamage, caster.physicalAtk());
    int32_t magical = SkillTargeting::Plain(magicalDamage, caster.magicalAtk());
    caster.DealDamageAt(victim, skillName, physical, magical, caster.addFixedDamage(), HitDiv, stunChance, stunTime);
    // The fixed damage goes to DealDamageAt separately and is not part of this sum.
    return physical + magical;
}
