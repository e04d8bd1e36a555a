/*
 * Joins a skill record, which holds a level, advance points and end times, to the shared
 * definition it names by hash. Plain getters forward to the definition, and level-scaled ones pass
 * the record's level along. The cast steps hand the definition the level and the advance points it
 * needs. Timers are stored as absolute end times, so nothing ticks: the time left is worked out
 * from the network clock on each query. None of the cast steps here changes the record; callers
 * set the end times.
 */
#include "game/content/Skill.h"

#include <algorithm>

#include "game/actors/base/EntityBase.h"
#include "game/content/Extensions.h"
#include "game/content/NetworkClock.h"
#include "game/content/ScriptableSkill.h"

// Rows follow the SkillPivot values, so reordering either one breaks the lookup: three at height
// 1, three at 2, three at 0, each as middle, front, back. Front is +0.5 on x, which holds for an
// actor facing right.
const std::array<engine::Vector3, 9> Skill::SPAWN_PIVOT_POSITIONS = {{
    {0.0f, 1.0f, 0.0f},
    {0.5f, 1.0f, 0.0f},
    {-0.5f, 1.0f, 0.0f},
    {0.0f, 2.0f, 0.0f},
    {0.5f, 2.0f, 0.0f},
    {-0.5f, 2.0f, 0.0f},
    {0.0f, 0.0f, 0.0f},
    {0.5f, 0.0f, 0.0f},
    {-0.5f, 0.0f, 0.0f},
}};

Skill::Skill(const ScriptableSkill& data)
    : hash(Extensions::GetStableHashCode(data.name)), dbChange(true), level(data.learnDefault ? 1 : 0) {
    // The clock is read once so that all three end times are identical.
    double now = NetworkClock::Time();
    castTimeEnd = now;
    cooldownEnd = now;
    attackTimeEnd = now;
}

// Looked up by hash on every call, so a record with an unknown hash throws from any getter below.
// Strings returned by reference belong to the definition and outlive a temporary copy of the
// record.
const ScriptableSkill& Skill::data() const { return ScriptableSkill::Lookup(hash); }

const std::string& Skill::name() const { return data().name; }
const std::string& Skill::effectString() const { return data().effectString; }
bool Skill::followupDefaultAttack() const { return data().followupDefaultAttack; }
Skill::SkillPivot Skill::skillSpawnPivot() const { return data().skillSpawnPivot; }
AnimationNames Skill::animationName() const { return data().animationName; }
bool Skill::magicCastAnimation() const { return data().magicCastAnimation; }
const std::string& Skill::image() const { return data().image; }
bool Skill::learnDefault() const { return data().learnDefault; }
bool Skill::showCastBar() const { return data().showCastBar; }
int32_t Skill::maxLevel() const { return data().maxLevel; }
const ScriptableSkill* Skill::predecessor() const { return data().predecessor; }
int32_t Skill::predecessorLevel() const { return data().predecessorLevel; }
const std::string& Skill::requiredWeaponCategory() const { return data().requiredWeaponCategory; }
bool Skill::isShowSkillArea() const { return data().isShowSkillArea; }
bool Skill::showSpeechBubble() const { return data().showSpeechBubble; }
const std::string& Skill::speechBubbleText() const { return data().speechBubbleText; }
float Skill::attackTime() const { return data().attackTime; }
float Skill::totalCastTime() const { return data().attackTime; }
float Skill::castTime() const { return data().castTime.Get(level); }
float Skill::cooldown() const { return data().cooldown.Get(level); }
float Skill::castRange() const { return data().castRange.Get(level); }
int32_t Skill::manaCosts() const { return data().manaCosts.Get(level); }
float Skill::hitSkillAnimationPlayTime() const { return data().hitSkillAnimatPlayTime; }
bool Skill::isMoveCasting() const { return data().isMoveSkill; }
bool Skill::IsMoveCasting() const { return data().isMoveSkill; }

// Looks one level ahead and keeps only the last three digits of the authored value: 2014 would
// give 14.
int32_t Skill::upgradeRequiredLevel() const { return data().requiredLevel.Get(level + 1) % 1000; }

int64_t Skill::upgradeRequiredSkillExperience() const {
    // 32-bit product, widened only for the result.
    uint32_t base = static_cast<uint32_t>(data().requiredLevel.Get(1) % 1000 + 3);
    // For a base requirement of 10 at level 2 this is (10 + 3) x 3 = 39. Unsigned arithmetic makes
    // an overflow wrap instead of being undefined, and the cast back restores the sign.
    return static_cast<int32_t>(base * static_cast<uint32_t>(level + 1));
}

bool Skill::CheckSelf(EntityBase& caster, bool checkSkillReady) const {
    // The cooldown is tested first, so a skill still cooling down never reaches the definition's
    // own checks.
    if (checkSkillReady && CooldownRemaining() != 0) return false;
    return data().CheckSelf(caster, level, DPS_Str, DPS_Wis);
}

bool Skill::CheckTarget(EntityBase& caster) const { return data().CheckTarget(caster); }

bool Skill::CheckDistance(EntityBase& caster, engine::Vector2& destination) const {
    return data().CheckDistance(caster, level, destination, Tanker_Wis);
}

void Skill::Apply(EntityBase& caster) const {
    // The definition reads these by position, so the order must stay as ScriptableSkill::Apply
    // lists it.
    std::array<int32_t, 9> advances = {Tanker_Str, Tanker_Dex, Tanker_Wis, DPS_Str,   DPS_Dex,
                                       DPS_Wis,    Healer_Str, Healer_Dex, Healer_Wis};
    data().Apply(caster, level + caster.addSkillLevel(), advances);
}

std::string Skill::ToolTip(bool showRequirements) const {
    const ScriptableSkill& definition = data();
    // An unlearned skill is described with its level 1 values, since level 0 has none worth
    // showing.
    std::string tip = definition.ToolTip(std::max(level, 1), showRequirements);
    if (level >= 1 && level < definition.maxLevel)
        tip +=
            "\n<i>강화:</i>\n<i>  <color=#A566FF>필요레벨: " + std::to_string(upgradeRequiredLevel()) +
            "</color></i>\n<i>  <color=#FAED7D>필요 스킬경험치: " + std::to_string(upgradeRequiredSkillExperience()) +
            "</color></i>\n";
    return tip;
}

float Skill::CastTimeRemaining() const { return NetworkClock::Remaining(castTimeEnd); }
float Skill::AttackTimeCastRemaining() const { return NetworkClock::Remaining(castTimeEnd); }
float Skill::AttackCastTimeRemaining() const { return NetworkClock::Remaining(castTimeEnd); }
float Skill::AttackTimeTotalRemaining() const { return NetworkClock::Remaining(attackTimeEnd); }
float Skill::TotalTimeRemaining() const { return NetworkClock::Remaining(attackTimeEnd); }
float Skill::CooldownRemaining() const { return NetworkClock::Remaining(cooldownEnd); }
// Depends on the attack end, not the cast end: with ends at 101 and 101.5, the skill still counts
// as casting at 101.2.
bool Skill::IsCasting() const { return AttackTimeTotalRemaining() > 0; }
bool Skill::IsReady() const { return CooldownRemaining() == 0; }

engine::Vector3 Skill::GetSpawnPivotPosition(SkillPivot pivot, engine::Vector2 direction) {
    // at() throws std::out_of_range for a pivot value outside the table.
    engine::Vector3 offset = SPAWN_PIVOT_POSITIONS.at(static_cast<size_t>(pivot));
    // Vectors count as equal below a squared distance of 1e-10.
    if ((direction - engine::Vector2(-1.0f, 0.0f)).SqrMagnitude() < 1e-10f) return {-offset.x, offset.y, 0.0f};
    return offset;
}
