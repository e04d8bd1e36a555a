/*
 * Holds the arithmetic and queries that the skills share: advance factors, damage and heal
 * amounts, range checks, collider scans, drain and pull. A typical area skill builds its factors,
 * scans into its own buffer, resolves each collider to a victim, hits it and calls Drain once with
 * the sum. Nothing is stored between calls, so results depend on the arguments and the entities'
 * current state.
 */
#include "game/actors/skills/SkillTargeting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/Entity.h"
#include "game/content/DamageSkill.h"
#include "game/content/Extensions.h"
#include "game/content/HealSkill.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/TextFormat.h"
#include "game/content/Utils.h"

using engine::Vector2;
using engine::physics::Collider2D;
using engine::physics::LayerTable;
using engine::physics::PhysicsWorld;

namespace {

// Pull leaves victims with more health than this where they are; exactly this value is still
// moved.
constexpr int32_t GravityHealthLimit = 9999999;

float F(int32_t v) { return static_cast<float>(v); }

}  // namespace

// Yields null when the caster is not an Entity, which is why callers test the result first.
Entity* SkillTargeting::Caster(EntityBase& caster) { return dynamic_cast<Entity*>(&caster); }

Vector2 SkillTargeting::PositionOf(const Entity& entity) { return entity.GetTransform().Position().XY(); }

// Advances of zero give factors of 1, leaving damage unchanged. Two entries are plain percentages,
// so a[0] = 20 gives 1.2, while a[3] and a[5] grow with current health and mana: a[3] = 5 at 2000
// health gives 1 + 10000 / 100000 = 1.1.
SkillTargeting::Factors SkillTargeting::Direct(const Entity& caster, const std::array<int32_t, 9>& a) {
    return {1.0f + F(a[0]) / 100.0f, 1.0f + F(a[3]) * F(caster.health()) / 100000.0f, 1.0f + F(a[4]) / 100.0f,
            1.0f + F(a[5]) * F(caster.mana()) / 100000.0f, 1.0f + F(a[1]) / 100.0f};
}

// One tenth of the strength of Direct: a[0] = 20 gives 1.02 here. The heal flag takes the health
// and mana terms from a[6] and a[8] instead of a[3] and a[5].
SkillTargeting::Factors SkillTargeting::OverTime(const Entity& caster, const std::array<int32_t, 9>& a, bool heal) {
    int32_t strength = heal ? a[6] : a[3];
    int32_t wisdom = heal ? a[8] : a[5];
    return {1.0f + F(a[0]) / 1000.0f, 1.0f + F(strength) * F(caster.health()) / 1000000.0f, 1.0f + F(a[4]) / 1000.0f,
            1.0f + F(wisdom) * F(caster.mana()) / 1000000.0f, 1.0f + F(a[1]) / 1000.0f};
}

int32_t SkillTargeting::DirectAmount(float first, int32_t attack, float multiplier, float second) {
    // The product stays in float until the end, so fractions are not lost between factors: 1.25 *
    // 101 * 1.5 * 1 reaches Truncate as 189.375.
    return TextFormat::Truncate(first * F(attack) * multiplier * second);
}

int32_t SkillTargeting::Plain(float multiplier, int32_t attack) { return TextFormat::Truncate(multiplier * F(attack)); }

Vector2 SkillTargeting::ClosestPoint(const Entity& caster, const Entity& target) {
    // Without a collider there are no bounds to measure, so the target's own position is used.
    if (!target.collider) return PositionOf(target);
    return Extensions::ClosestPointOnBounds(*target.collider, PositionOf(caster));
}

float SkillTargeting::Distance(const Entity& caster, const Entity& target) {
    // Needs both colliders; if either is missing, the distance runs between positions and the
    // bodies' size no longer counts.
    if (caster.collider && target.collider) return Utils::ClosestDistance(*caster.collider, *target.collider);
    return Vector2::Distance(PositionOf(caster), PositionOf(target));
}

bool SkillTargeting::StandardRange(Entity& caster, const ScriptableSkill& skill, int32_t level, Vector2& destination,
                                   int32_t tanker_Wis) {
    Entity* target = caster.target();
    if (!target) {
        // The destination is written even on failure, so the caller gets the caster's own
        // position.
        destination = PositionOf(caster);
        return false;
    }
    destination = ClosestPoint(caster, *target);
    // Each 50 points of tanker_Wis add the base range once more: 25 points, addCastRange 1 and a
    // level range of 4 give 1.5 * 1 * 4 = 6.
    float range = (1.0f + F(tanker_Wis) / 50.0f) * caster.addCastRange() * skill.castRange.Get(level);
    return Distance(caster, *target) <= skill.isNearSkill(range);
}

bool SkillTargeting::AttackableTarget(EntityBase& caster) {
    Entity* self = Caster(caster);
    return self && self->target() && self->CanAttack(self->target());
}

bool SkillTargeting::TargetInRange(EntityBase& caster, const ScriptableSkill& skill, int32_t level,
                                   Vector2& destination, int32_t tanker_Wis) {
    Entity* self = Caster(caster);
    return self && StandardRange(*self, skill, level, destination, tanker_Wis);
}

// Works like StandardRange but without the tanker_Wis and addCastRange multipliers.
bool SkillTargeting::ShortRange(Entity& caster, const ScriptableSkill& skill, int32_t level, Vector2& destination) {
    Entity* target = caster.target();
    if (!target) {
        destination = PositionOf(caster);
        return false;
    }
    destination = ClosestPoint(caster, *target);
    return Distance(caster, *target) <= skill.isNearSkill(skill.castRange.Get(level));
}

// The return value is the number of hits, and callers read just that many entries from the front
// of the buffer.
int SkillTargeting::ScanSquare(Entity& caster, Vector2 centre, float side, std::span<Collider2D*> buffer) {
    return PhysicsWorld::Of(caster.GetScene()).OverlapBox(centre, {side, side}, LayerTable::kAllLayers, buffer);
}

int SkillTargeting::ScanCircle(Entity& caster, Vector2 centre, float radius, std::span<Collider2D*> buffer) {
    return PhysicsWorld::Of(caster.GetScene()).OverlapCircle(centre, radius, LayerTable::kAllLayers, buffer);
}

Entity* SkillTargeting::VictimOf(Collider2D* collider) {
    // The collider may sit on a child object, so the Entity is looked for up through the parents.
    return collider ? collider->GetGameObject().GetComponentInParent<Entity>() : nullptr;
}

Entity* SkillTargeting::VisibleVictimOf(const Entity& caster, Collider2D* collider) {
    Entity* victim = VictimOf(collider);
    // A victim counts only if the caster's IsVisualObject accepts its net id; otherwise the result
    // is null, as for a collider without an Entity.
    return victim && caster.IsVisualObject(victim->NetId()) ? victim : nullptr;
}

void SkillTargeting::DirectHit(Entity& caster, Entity& victim, const DamageSkill& skill, int32_t level,
                               const Factors& f, float stunChance, float stunTime) {
    int32_t physical =
        DirectAmount(f.physicalFirst, caster.physicalAtk(), skill.physicalDamage.Get(level), f.physicalSecond);
    int32_t magical =
        DirectAmount(f.magicalFirst, caster.magicalAtk(), skill.magicalDamage.Get(level), f.magicalSecond);
    caster.DealDamageAt(victim, skill.name, physical, magical, caster.addFixedDamage(), skill.HitDiv, stunChance,
                        stunTime);
}

// The damage before advance factors, used for drain. Each part is truncated on its own before
// adding, so two fractions of 0.5 do not make an extra point.
int32_t SkillTargeting::Nominal(const Entity& caster, const DamageSkill& skill, int32_t level) {
    return Plain(skill.physicalDamage.Get(level), caster.physicalAtk()) +
           Plain(skill.magicalDamage.Get(level), caster.magicalAtk());
}

SkillTargeting::HealAmounts SkillTargeting::Heal(const Entity& caster, const HealSkill& skill, int32_t level,
                                                 const std::array<int32_t, 9>& a) {
    // Health healing grows with the caster's current health and physical attack, mana healing with
    // mana and magical attack. With a[6] = 10 at 5000 health, h is 1.5, so a level value of 2 and
    // 100 attack heal 300.
    float h = 1.0f + F(a[6]) * F(caster.health()) / 100000.0f;
    float m = 1.0f + F(a[8]) * F(caster.mana()) / 100000.0f;
    return {TextFormat::Truncate(h * (skill.healsHealth.Get(level) * F(caster.physicalAtk()))),
            TextFormat::Truncate(m * (skill.healsMana.Get(level) * F(caster.magicalAtk())))};
}

bool SkillTargeting::Here(EntityBase& caster, Vector2& destination) {
    Entity* self = Caster(caster);
    if (!self) return false;
    destination = PositionOf(*self);
    return true;
}

void SkillTargeting::Drain(Entity& caster, int32_t nominalSum, int32_t hitDiv) {
    float sum = F(nominalSum);
    int32_t health = TextFormat::Truncate(caster.healthDrainBonus() * sum);
    int32_t mana = TextFormat::Truncate(caster.manaDrainBonus() * sum);
    // Skipped when neither amount is positive, so a caster without drain bonuses triggers no call.
    if (health > 0 || mana > 0) caster.AddHpMpAt(caster, "", health, mana, hitDiv);
}

void SkillTargeting::Pull(Entity& caster, Entity& victim, Vector2 centre) {
    if (victim.health() > GravityHealthLimit) return;
    caster.WarpBySkill(victim, centre);
}
