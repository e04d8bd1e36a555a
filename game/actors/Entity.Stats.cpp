/*
 * Derives combat and movement stats from up to three sources: the level curve, learned passive
 * skills and current buffs. The sum templates take a pointer to the wanted bonus, so most getters
 * only name their sources and add them. Getters that build on another stat, as the recovery rates
 * do on the maximums, call it virtually and so follow a subclass's override.
 */
#include "game/actors/Entity.h"
#include "game/content/PassiveSkill.h"
#include "game/content/TextFormat.h"

// Every getter recomputes from the current lists; nothing is cached, so a
// level change or a new buff shows on the next read.

template <class Value, class PassiveField>
Value Entity::PassiveSum(PassiveField passiveField) const {
    // Starts from the type's zero, which is also the result when no passive is learned.
    Value sum{};
    for (const Skill& skill : skills) {
        // Level 0 is skipped before the lookup, so an unknown unlearned skill costs nothing.
        if (skill.level <= 0) continue;
        // The cast filters out skills that are not passive; the bonus is read at the skill's own
        // level.
        if (const auto* passive = dynamic_cast<const PassiveSkill*>(&skill.data()))
            sum = sum + (passive->*passiveField).Get(skill.level);
    }
    return sum;
}

template <class Value, class BuffProperty>
Value Entity::BuffSum(BuffProperty buffProperty) const {
    Value sum{};
    // Buff bonuses are member functions, hence the call, while passive bonuses are level-based
    // fields.
    for (const Buff& buff : buffs) sum = sum + (buff.*buffProperty)();
    return sum;
}

template <class Value, class PassiveField, class BuffProperty>
Value Entity::PassiveAndBuffs(PassiveField passiveField, BuffProperty buffProperty) const {
    Value passive = PassiveSum<Value>(passiveField);
    return passive + BuffSum<Value>(buffProperty);
}

// The percentages are fractions of the maximum, and rounding happens once at the end. Base 1,
// passive 0.25, buff 0.125 and maximum 100 give 1 + 25 + 12.5 = 38.5, returned as 38.
int32_t Entity::RecoveryRate(float baseRate, float passivePercent, float buffPercent, int32_t maximum) const {
    float fmax = static_cast<float>(maximum);
    float withPassive = baseRate + passivePercent * fmax;
    return TextFormat::Truncate(withPassive + buffPercent * fmax);
}

int32_t Entity::healthMax() const {
    // Not bounded below here; SetHealth guards against a negative maximum itself.
    return _healthMax.Get(_level) + PassiveAndBuffs<int32_t>(&BonusSkill::bonusHealthMax, &Buff::bonusHealthMax);
}

int32_t Entity::healthRecoveryRate() const {
    return RecoveryRate(_healthRecoveryRate.Get(_level), PassiveSum<float>(&BonusSkill::bonusHealthPercentPerSecond),
                        BuffSum<float>(&Buff::bonusHealthPercentPerSecond), healthMax());
}

int32_t Entity::manaMax() const {
    return _manaMax.Get(_level) + PassiveAndBuffs<int32_t>(&BonusSkill::bonusManaMax, &Buff::bonusManaMax);
}

int32_t Entity::manaRecoveryRate() const {
    return RecoveryRate(_manaRecoveryRate.Get(_level), PassiveSum<float>(&BonusSkill::bonusManaPercentPerSecond),
                        BuffSum<float>(&Buff::bonusManaPercentPerSecond), manaMax());
}

int32_t Entity::physicalAtk() const {
    int32_t sum = BuffSum<int32_t>(&Buff::bonusPhysicalAtk) + PassiveSum<int32_t>(&BonusSkill::bonusPhysicalAtk) +
                  _pysicalDamage.Get(_level);
    // The bonus is a fraction on top of the whole sum: an override returning 0.5 turns 25 into
    // 37.5, returned as 37. The base returns 0 and leaves the sum as it is.
    return TextFormat::Truncate((1.0f + addPhysicalDamage()) * static_cast<float>(sum));
}

int32_t Entity::magicalAtk() const {
    int32_t sum = BuffSum<int32_t>(&Buff::bonusMagicalAtk) + PassiveSum<int32_t>(&BonusSkill::bonusMagicalAtk) +
                  _magicalDamage.Get(_level);
    return TextFormat::Truncate((1.0f + addMagicalDamage()) * static_cast<float>(sum));
}

int32_t Entity::addFixedDamage() const {
    return PassiveAndBuffs<int32_t>(&BonusSkill::bonusFixedDamage, &Buff::bonusFixedDamage);
}

// The base grants no extra levels; subclasses override it.
int32_t Entity::addSkillLevel() const { return 0; }

float Entity::addSkillTime() const {
    return PassiveAndBuffs<float>(&BonusSkill::bonusSkillTime, &Buff::bonusSkillTime);
}

float Entity::elementalAtk() const {
    float sum = 0.0f;
    // Passives and level play no part. The result is a factor that starts at 1, so buffs with
    // values 1 and 2 give 4.
    for (const Buff& buff : buffs) sum = sum + static_cast<float>(buff.healer_dex);
    return 1.0f + sum;
}

float Entity::castSpeed() const { return 1.0f; }
float Entity::addCastRange() const { return 1.0f; }
// Zero is the neutral value here, because physicalAtk and magicalAtk add 1 before multiplying.
float Entity::addPhysicalDamage() const { return 0.0f; }
float Entity::addMagicalDamage() const { return 0.0f; }

float Entity::manaDrainBonus() const {
    return PassiveAndBuffs<float>(&BonusSkill::bonusManaDrain, &Buff::bonusManaDrain);
}

float Entity::healthDrainBonus() const {
    return PassiveAndBuffs<float>(&BonusSkill::bonusHealthDrain, &Buff::bonusHealthDrain);
}

int32_t Entity::coolDownBonus() const { return 0; }

float Entity::coolDownReset() const {
    return PassiveAndBuffs<float>(&BonusSkill::bonusCoolDownReset, &Buff::bonusCoolDownReset);
}

float Entity::doubleCasting() const {
    return PassiveAndBuffs<float>(&BonusSkill::bonusDoubleCasting, &Buff::bonusDoubleCasting);
}

int32_t Entity::physicalDefense() const {
    return _pysicalDefense.Get(_level) +
           PassiveAndBuffs<int32_t>(&BonusSkill::bonusPhysicalDefense, &Buff::bonusPhysicalDefense);
}

int32_t Entity::magicalDefense() const {
    return _magicalDefense.Get(_level) +
           PassiveAndBuffs<int32_t>(&BonusSkill::bonusMagicalDefense, &Buff::bonusMagicalDefense);
}

float Entity::blockChance() const {
    // Buffs are added last, to the passive and level total; the sum is not capped, so a reader
    // must allow for values above 1.
    return BuffSum<float>(&Buff::bonusBlockChance) +
           (PassiveSum<float>(&BonusSkill::bonusBlockChance) + _blockChance.Get(_level));
}

float Entity::criticalChance() const {
    return BuffSum<float>(&Buff::bonusCriticalChance) +
           (PassiveSum<float>(&BonusSkill::bonusCriticalChance) + _criticalChance.Get(_level));
}

float Entity::speed() const {
    // Tick hands this to the navigation agent on updated frames, so a buff that changes speed acts
    // on the next such tick.
    return BuffSum<float>(&Buff::bonusSpeed) + (PassiveSum<float>(&BonusSkill::bonusSpeed) + _speed.Get(_level));
}
