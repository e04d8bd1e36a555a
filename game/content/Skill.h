#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/content/AnimationNames.h"

class EntityBase;
class ScriptableSkill;

// A learned (or known) skill of an actor: names its definition by the name
// hash and carries only the per-instance state. Copied by value; a changed
// copy is written back into its list at its index.
struct Skill {
    // Where a skill's effects appear relative to an actor.
    enum class SkillPivot : int32_t {
        Center = 0,
        CenterFront = 1,
        CenterBack = 2,
        Top = 3,
        TopFront = 4,
        TopBack = 5,
        Bottom = 6,
        BottomFront = 7,
        BottomBack = 8,
    };

    int32_t hash = 0;
    bool dbChange = false;
    int32_t level = 0;  // 0: known but not learned
    int32_t Tanker_Str = 0;
    int32_t Tanker_Dex = 0;
    int32_t Tanker_Wis = 0;
    int32_t DPS_Str = 0;
    int32_t DPS_Dex = 0;
    int32_t DPS_Wis = 0;
    int32_t Healer_Str = 0;
    int32_t Healer_Dex = 0;
    int32_t Healer_Wis = 0;
    // Absolute network times in seconds.
    double castTimeEnd = 0;
    double cooldownEnd = 0;
    double attackTimeEnd = 0;

    // Offsets from an actor's position, indexed by SkillPivot.
    static const std::array<engine::Vector3, 9> SPAWN_PIVOT_POSITIONS;

    Skill() = default;
    // A new skill of the definition: level 1 when it is learned by default,
    // else 0; ready at once (all end times are now).
    explicit Skill(const ScriptableSkill& data);

    // Throws KeyNotFoundError naming the hash when no loaded skill has it.
    const ScriptableSkill& data() const;

    const std::string& name() const;
    const std::string& effectString() const;
    bool followupDefaultAttack() const;
    SkillPivot skillSpawnPivot() const;
    AnimationNames animationName() const;
    bool magicCastAnimation() const;
    const std::string& image() const;
    bool learnDefault() const;
    bool showCastBar() const;
    int32_t maxLevel() const;
    const ScriptableSkill* predecessor() const;
    int32_t predecessorLevel() const;
    const std::string& requiredWeaponCategory() const;
    bool isShowSkillArea() const;
    bool showSpeechBubble() const;
    const std::string& speechBubbleText() const;
    float attackTime() const;
    float totalCastTime() const;
    float castTime() const;
    float cooldown() const;
    float castRange() const;
    int32_t manaCosts() const;
    float hitSkillAnimationPlayTime() const;
    bool isMoveCasting() const;
    bool IsMoveCasting() const;
    // Character level needed for the next skill level.
    int32_t upgradeRequiredLevel() const;
    // Skill experience needed for the next skill level.
    int64_t upgradeRequiredSkillExperience() const;

    // The cast steps. The checks use the record's own level; only Apply adds
    // the caster's skill-level bonus.
    bool CheckSelf(EntityBase& caster, bool checkSkillReady) const;
    bool CheckTarget(EntityBase& caster) const;
    bool CheckDistance(EntityBase& caster, engine::Vector2& destination) const;
    void Apply(EntityBase& caster) const;

    std::string ToolTip(bool showRequirements) const;

    // Seconds left on the network clock, never negative.
    float CastTimeRemaining() const;
    float AttackTimeCastRemaining() const;
    float AttackCastTimeRemaining() const;
    float AttackTimeTotalRemaining() const;
    float TotalTimeRemaining() const;
    float CooldownRemaining() const;
    bool IsCasting() const;
    bool IsReady() const;

    // The pivot's offset; facing left, (-1, 0), mirrors the front and back
    // offsets to the side the actor faces (and drops z).
    static engine::Vector3 GetSpawnPivotPosition(SkillPivot pivot, engine::Vector2 direction);

    bool operator==(const Skill& other) const = default;
};
