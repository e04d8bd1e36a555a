#include "game/content/Skill.h"

#include <algorithm>

#include "game/actors/Entity.h"
#include "game/content/ScriptableSkill.h"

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

int32_t Skill::upgradeRequiredLevel() const { return data().requiredLevel.Get(level + 1) % 1000; }

int64_t Skill::upgradeRequiredSkillExperience() const {
    // 32-bit product, widened only for the result.
    uint32_t base = static_cast<uint32_t>(data().requiredLevel.Get(1) % 1000 + 3);
    return static_cast<int32_t>(base * static_cast<uint32_t>(level + 1));
}

bool Skill::CheckTarget(Entity& caster) const { return data().CheckTarget(caster); }

void Skill::Apply(Entity& caster) const {
    std::array<int32_t, 9> advances = {Tanker_Str, Tanker_Dex, Tanker_Wis, DPS_Str,   DPS_Dex,
                                       DPS_Wis,    Healer_Str, Healer_Dex, Healer_Wis};
    data().Apply(caster, level + caster.addSkillLevel(), advances);
}

std::string Skill::ToolTip(bool showRequirements) const {
    const ScriptableSkill& definition = data();
    std::string tip = definition.ToolTip(std::max(level, 1), showRequirements);
    if (level >= 1 && level < definition.maxLevel)
        tip += "\n<i>강화:</i>\n<i>  <color=#A566FF>필요레벨: " + std::to_string(upgradeRequiredLevel()) +
               "</color></i>\n<i>  <color=#FAED7D>필요 스킬경험치: " +
               std::to_string(upgradeRequiredSkillExperience()) + "</color></i>\n";
    return tip;
}
