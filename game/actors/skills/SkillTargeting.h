#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Vector2.h"

namespace engine::physics {
class Collider2D;
}
class DamageSkill;
class HealSkill;
class Entity;
class EntityBase;
class ScriptableSkill;

// What the concrete skill types share: the caster as an actor, the range
// tests, the advance factors, the area scan and the drain.
class SkillTargeting {
public:
    // The three families of advance factors of a damage or heal, computed once
    // per application from the points and the caster's health and mana.
    struct Factors {
        float physicalFirst = 1.0f;   // (1 + Tanker_Str / k)
        float physicalSecond = 1.0f;  // (1 + DPS_Str x health / 100k)
        float magicalFirst = 1.0f;    // (1 + DPS_Dex / k)
        float magicalSecond = 1.0f;   // (1 + DPS_Wis x mana / 100k)
        float area = 1.0f;            // (1 + Tanker_Dex / k)
    };

    // The caster as an actor, or none for anything else.
    static Entity* Caster(EntityBase& caster);
    static engine::Vector2 PositionOf(const Entity& entity);

    // The direct family (divisors 100 and 100000).
    static Factors Direct(const Entity& caster, const std::array<int32_t, 9>& advances);
    // The over-time family (1000 and 1000000); healer points in place of the
    // DPS strength and wisdom ones for a heal.
    static Factors OverTime(const Entity& caster, const std::array<int32_t, 9>& advances, bool heal);

    // The direct damage call's amounts: trunc(((f1 x atk) x multiplier) x f2).
    static int32_t DirectAmount(float first, int32_t attack, float multiplier, float second);
    // trunc(multiplier x attack), the nominal damage of the drain.
    static int32_t Plain(float multiplier, int32_t attack);

    // The target's closest point to the caster and the skills' distance between them.
    static engine::Vector2 ClosestPoint(const Entity& caster, const Entity& target);
    static float Distance(const Entity& caster, const Entity& target);
    // No target: the caster's position and false. Else the closest point and
    // whether the distance is within the standard range.
    static bool StandardRange(Entity& caster, const ScriptableSkill& skill, int32_t level, engine::Vector2& destination,
                              int32_t tanker_Wis);
    // The checks of the kinds aimed at an attackable target: a target the
    // caster may attack, within the standard range.
    static bool AttackableTarget(EntityBase& caster);
    static bool TargetInRange(EntityBase& caster, const ScriptableSkill& skill, int32_t level,
                              engine::Vector2& destination, int32_t tanker_Wis);
    // The closest point and whether the distance is within the plain cast range.
    static bool ShortRange(Entity& caster, const ScriptableSkill& skill, int32_t level, engine::Vector2& destination);

    // The colliders in the axis-aligned square (every layer, no triggers), cut
    // to the buffer, in the engine's order.
    static int ScanSquare(Entity& caster, engine::Vector2 centre, float side,
                          std::span<engine::physics::Collider2D*> buffer);
    static int ScanCircle(Entity& caster, engine::Vector2 centre, float radius,
                          std::span<engine::physics::Collider2D*> buffer);
    // The actor on the collider's object or its nearest ancestor.
    static Entity* VictimOf(engine::physics::Collider2D* collider);
    // The victim, unless the caster's client does not see it.
    static Entity* VisibleVictimOf(const Entity& caster, engine::physics::Collider2D* collider);

    // The caster's direct damage call on the victim with the skill's
    // multipliers at the level through the factors.
    static void DirectHit(Entity& caster, Entity& victim, const DamageSkill& skill, int32_t level,
                          const Factors& factors, float stunChance, float stunTime);
    // trunc(P(L) x physicalAtk) + trunc(M(L) x magicalAtk): the drain's share of one victim.
    static int32_t Nominal(const Entity& caster, const DamageSkill& skill, int32_t level);

    // A heal's amounts: trunc(h x (H(L) x physicalAtk)) and trunc(m x (N(L) x
    // magicalAtk)), h and m from the healer strength and wisdom points.
    struct HealAmounts {
        int32_t health;
        int32_t mana;
    };
    static HealAmounts Heal(const Entity& caster, const HealSkill& skill, int32_t level,
                            const std::array<int32_t, 9>& advances);
    // The destination of the kinds that test no range: where the caster stands.
    static bool Here(EntityBase& caster, engine::Vector2& destination);

    // The caster heals itself with its drain bonuses of the nominal damage sum
    // when either share comes to more than 0.
    static void Drain(Entity& caster, int32_t nominalSum, int32_t hitDiv);
    // With gravity, a damaged victim of at most 9999999 health goes to the centre.
    static void Pull(Entity& caster, Entity& victim, engine::Vector2 centre);
};
