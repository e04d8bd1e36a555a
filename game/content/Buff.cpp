/*
 * Represents a running buff by its skill's name hash, a level, an end time and the healer's stats.
 * The accessors go through data(), which finds the skill definition by the hash, and evaluate its
 * values at the buff's level. The end time is fixed at construction on NetworkClock, and the
 * remaining time is measured on that same clock.
 */
#include "game/content/Buff.h"

#include "game/content/BuffSkill.h"
#include "game/content/ContentErrors.h"
#include "game/content/Extensions.h"
#include "game/content/NetworkClock.h"

// With addPercent 0.2 and a buff time of 10 at this level, the end lies 12 after the current time.
// In the initializers, level names the parameter, not the member, so the result does not hang on
// member order.
Buff::Buff(const BuffSkill& data, int32_t level, float addPercent, int32_t heal_str, int32_t heal_dex, int32_t heal_wis)
    : hash(Extensions::GetStableHashCode(data.name)),
      level(level),
      // The length is a single-precision product, widened only to add it.
      buffTimeEnd(NetworkClock::Time() + static_cast<double>((1.0f + addPercent) * data.buffTime.Get(level))),
      healer_str(heal_str),
      healer_dex(heal_dex),
      healer_wis(heal_wis) {}

// The hash may name any kind of skill, so the cast is checked, and a skill that is no BuffSkill
// throws InvalidCastError. The accessors that call this can throw the same way.
const BuffSkill& Buff::data() const {
    const ScriptableSkill& skill = ScriptableSkill::Lookup(hash);
    if (auto buff = dynamic_cast<const BuffSkill*>(&skill)) return *buff;
    throw InvalidCastError("ScriptableSkill " + skill.name + " is not a BuffSkill");
}

// The reference points into the skill definition, not into the buff, so it is valid only as long
// as that definition.
const std::string& Buff::name() const { return data().name; }
const std::string& Buff::image() const { return data().image; }
int32_t Buff::maxLevel() const { return data().maxLevel; }
// The length before any extension: a time of 10 stretched by addPercent 0.2 still reads 10 here,
// since only buffTimeEnd includes the extra 2.
float Buff::buffTime() const { return data().buffTime.Get(level); }

// Read afresh on each call, so no copy can go stale; reading several bonuses repeats the lookup
// and the cast each time.
int32_t Buff::bonusHealthMax() const { return data().bonusHealthMax.Get(level); }
int32_t Buff::bonusManaMax() const { return data().bonusManaMax.Get(level); }
int32_t Buff::bonusPhysicalAtk() const { return data().bonusPhysicalAtk.Get(level); }
int32_t Buff::bonusMagicalAtk() const { return data().bonusMagicalAtk.Get(level); }
int32_t Buff::bonusPhysicalDefense() const { return data().bonusPhysicalDefense.Get(level); }
int32_t Buff::bonusMagicalDefense() const { return data().bonusMagicalDefense.Get(level); }
int32_t Buff::bonusFixedDamage() const { return data().bonusFixedDamage.Get(level); }
float Buff::bonusManaDrain() const { return data().bonusManaDrain.Get(level); }
float Buff::bonusHealthDrain() const { return data().bonusHealthDrain.Get(level); }
float Buff::bonusSkillTime() const { return data().bonusSkillTime.Get(level); }
float Buff::bonusDoubleCasting() const { return data().bonusDoubleCasting.Get(level); }
float Buff::bonusCoolDownReset() const { return data().bonusCoolDownReset.Get(level); }
float Buff::bonusBlockChance() const { return data().bonusBlockChance.Get(level); }
float Buff::bonusCriticalChance() const { return data().bonusCriticalChance.Get(level); }
float Buff::bonusHealthPercentPerSecond() const { return data().bonusHealthPercentPerSecond.Get(level); }
float Buff::bonusManaPercentPerSecond() const { return data().bonusManaPercentPerSecond.Get(level); }
float Buff::bonusSpeed() const { return data().bonusSpeed.Get(level); }

// The call is virtual, so the text comes from the skill's own class, at the buff's level and
// without requirements.
std::string Buff::ToolTip() const { return data().ToolTip(level, false); }

float Buff::BuffTimeRemaining() const { return NetworkClock::Remaining(buffTimeEnd); }
