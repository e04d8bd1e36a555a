#pragma once

#include <cstdint>
#include <string>

class BuffSkill;

// An active buff of an actor: names its buff skill by the name hash and carries
// its level, end time and the state of its periodic spirit skill.
struct Buff {
    int32_t hash = 0;
    int32_t level = 0;
    double buffTimeEnd = 0;  // absolute network time in seconds
    float skillApplyTick = 0;
    int32_t healer_str = 0;
    int32_t healer_dex = 0;
    int32_t healer_wis = 0;

    Buff() = default;
    // A buff cast now at level, lasting (1 + addPercent) x the skill's buff
    // time at that level; the healer points go to its spirit skill.
    Buff(const BuffSkill& data, int32_t level, float addPercent, int32_t heal_str, int32_t heal_dex, int32_t heal_wis);

    // Throws KeyNotFoundError naming the hash when no loaded skill has it, and
    // InvalidCastError when the skill found is not a buff skill.
    const BuffSkill& data() const;

    const std::string& name() const;
    const std::string& image() const;
    int32_t maxLevel() const;
    float buffTime() const;

    int32_t bonusHealthMax() const;
    int32_t bonusManaMax() const;
    int32_t bonusPhysicalAtk() const;
    int32_t bonusMagicalAtk() const;
    int32_t bonusPhysicalDefense() const;
    int32_t bonusMagicalDefense() const;
    int32_t bonusFixedDamage() const;
    float bonusManaDrain() const;
    float bonusHealthDrain() const;
    float bonusSkillTime() const;
    float bonusDoubleCasting() const;
    float bonusCoolDownReset() const;
    float bonusBlockChance() const;
    float bonusCriticalChance() const;
    float bonusHealthPercentPerSecond() const;
    float bonusManaPercentPerSecond() const;
    float bonusSpeed() const;

    std::string ToolTip() const;
    // Seconds left on the network clock, never negative.
    float BuffTimeRemaining() const;

    bool operator==(const Buff& other) const = default;
};
