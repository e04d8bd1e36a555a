#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FieldTable.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkReference.h"

class Entity;

// The networked base of the objects that carry a skill's effect past its
// cast: only the target (bit value 1) and the caster (bit value 2) travel;
// the server alone decides what the effect does and when it ends.
class SkillEffect : public engine::net::NetworkBehaviour {
public:
    static constexpr uint64_t TargetBit = 1;
    static constexpr uint64_t CasterBit = 2;
    // The side length of the leash to the caster's local position.
    static constexpr float CasterLeash = 10.0f;

    int32_t HitDiv = 1;
    // The template's start event: messages sent to the object's components
    // when the effect starts (particles, sounds); the code only sends them.
    std::vector<std::string> onSetInitialPosition;

    static void DeclareFields(engine::FieldTable& fields);

    Entity* target() const;
    void SetTarget(Entity* value);
    Entity* caster() const;
    void SetCaster(Entity* value);

    // Whether the server has ended the effect (its network destroy is pending).
    bool Ended() const { return ended; }

protected:
    bool OnSerialize(engine::net::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(engine::net::NetworkReader& reader, bool initialState) override;

    // Server: destroys the object on the network, once.
    void End();
    // The caster is gone or more than the leash from the object.
    bool CasterLost(const Entity* current) const;
    void InvokeInitialPosition();
    // Server: the "DecreaseTime" timer, 1 s after the start and every 1 s,
    // counting decayTime down and ending the effect at 0.
    void StartDecay(float& decayTime);
    engine::Vector2 Position2D() const;
    // The caster's hit with the effect's multipliers of its attacks; returns
    // the amounts' sum, the drain's share of the hit.
    int32_t Hit(Entity& caster, Entity& victim, const std::string& skillName, float physicalDamage, float magicalDamage,
                float stunChance, float stunTime) const;

private:
    engine::net::NetworkReference _target;
    engine::net::NetworkReference _caster;
    bool ended = false;
};
