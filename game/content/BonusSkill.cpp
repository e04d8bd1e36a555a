/*
 * Loads a skill's level-scaled bonuses and renders them as text in two ways. ToolTip takes the
 * base class's text and fills in placeholders, so a bonus appears only where that text names it.
 * EffectToolTip composes its own lines instead and leaves out bonuses that are not above zero.
 * Both evaluate the fields at the level the caller passes, so Load has to run first.
 */
#include "game/content/BonusSkill.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/TextFormat.h"

namespace {

// Gives a whole percentage without the sign: 0.25 becomes "25". A half goes to the even neighbour,
// so 0.125 (12.5) becomes "12" and 0.375 (37.5) becomes "38".
std::string Percent(float fraction) { return std::to_string(TextFormat::RoundHalfEven(fraction * 100.0f)); }

}  // namespace

std::string BonusSkill::ToolTip(int32_t level, bool showRequirements) const {
    // The base text has to come first, because it holds the placeholders that the calls below
    // replace in place. Unlike in EffectToolTip, a bonus of 0 is written out as well.
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    TextFormat::Replace(tip, "{BONUSHEALTHMAX}", std::to_string(bonusHealthMax.Get(level)));
    TextFormat::Replace(tip, "{BONUSMANAMAX}", std::to_string(bonusManaMax.Get(level)));
    TextFormat::Replace(tip, "{BONUSPHYSICALATK}", std::to_string(bonusPhysicalAtk.Get(level)));
    TextFormat::Replace(tip, "{BONUSMAGICALATK}", std::to_string(bonusMagicalAtk.Get(level)));
    TextFormat::Replace(tip, "{BONUSPHYSICALDEFENSE}", std::to_string(bonusPhysicalDefense.Get(level)));
    TextFormat::Replace(tip, "{BONUSMAGICALDEFENSE}", std::to_string(bonusMagicalDefense.Get(level)));
    TextFormat::Replace(tip, "{BONUSFIXEDDAMAGE}", std::to_string(bonusFixedDamage.Get(level)));
    TextFormat::Replace(tip, "{BONUSMANADRAIN}", Percent(bonusManaDrain.Get(level)));
    TextFormat::Replace(tip, "{BONUSHEALTHDRAIN}", Percent(bonusHealthDrain.Get(level)));
    TextFormat::Replace(tip, "{BONUSDOUBLECASTING}", Percent(bonusDoubleCasting.Get(level)));
    TextFormat::Replace(tip, "{BONUSCOOLDOWNRESET}", Percent(bonusCoolDownReset.Get(level)));
    TextFormat::Replace(tip, "{BONUSBLOCKCHANCE}", Percent(bonusBlockChance.Get(level)));
    TextFormat::Replace(tip, "{BONUSCRITICALCHANCE}", Percent(bonusCriticalChance.Get(level)));
    TextFormat::Replace(tip, "{BONUSHEALTHPERCENTPERSECOND}", Percent(bonusHealthPercentPerSecond.Get(level)));
    TextFormat::Replace(tip, "{BONUSMANAPERCENTPERSECOND}", Percent(bonusManaPercentPerSecond.Get(level)));
    TextFormat::Replace(tip, "{BONUSSKILLTIME}", std::to_string(TextFormat::RoundHalfEven(bonusSkillTime.Get(level))));
    // Speed is not scaled to a percentage and keeps two decimals: 1.5 reads "1.50".
    TextFormat::Replace(tip, "{BONUSSPEED}", TextFormat::Fixed(bonusSpeed.Get(level), 2));
    return tip;
}

// The two unnamed parameters are the attack values of the overridden signature; the bonus lines do
// not depend on them. When none of the bonuses listed below is above zero, the result is an empty
// string.
std::string BonusSkill::EffectToolTip(int32_t level, int32_t, int32_t) const {
    std::string tip;
    // fmt::runtime is needed because the format arrives as a variable, which fmt cannot check at
    // compile time. A text that refers to an argument other than {0}, or has a stray brace,
    // therefore throws only when its line is built.
    auto integerLine = [&](const LevelBasedInt& bonus, const char* format) {
        int32_t value = bonus.Get(level);
        if (value >= 1) tip += fmt::format(fmt::runtime(format), value) + "\n";
    };
    // The fraction is scaled to a percentage and cut, not rounded: 0.129 gives 12.9 and shows 12.
    // The test looks at the unscaled value, so a bonus of 0.005 still gets a line, showing 0.
    auto fractionLine = [&](const LevelBasedFloat& bonus, const char* format) {
        float value = bonus.Get(level);
        if (value > 0) tip += fmt::format(fmt::runtime(format), TextFormat::Truncate(value * 100.0f)) + "\n";
    };
    // The order of these calls is the order of the lines on screen. Each line brings its own
    // newline, the last one included.
    integerLine(bonusHealthMax, "최대체력을 <color=#B2CCFF>{0}</color> 증가시킵니다.");
    integerLine(bonusManaMax, "최대마나를 <color=#B2CCFF>{0}</color> 증가시킵니다.");
    integerLine(bonusPhysicalAtk, "물리 공격력을 <color=#B2CCFF>{0}</color> 증가시킵니다.");
    integerLine(bonusMagicalAtk, "마법 공격력을 <color=#B2CCFF>{0}</color> 증가시킵니다.");
    integerLine(bonusPhysicalDefense, "물리방어력을 <color=#B2CCFF>{0}</color> 증가시킵니다.");
    integerLine(bonusMagicalDefense, "마법방어력을 <color=#B2CCFF>{0}</color> 증가시킵니다.");
    fractionLine(bonusManaDrain, "피해의 <color=#B2CCFF>{0}%</color>를 마나로 흡수합니다.");
    fractionLine(bonusHealthDrain, "피해의 <color=#B2CCFF>{0}%</color>를 체력으로 흡수합니다.");
    fractionLine(bonusSkillTime, "모든 지속되는 시간을 <color=#B2CCFF>{0}%</color> 늘립니다.");
    fractionLine(bonusDoubleCasting, "시전한 스킬을 <color=#B2CCFF>{0}%</color> 확률로 재시전합니다.");
    fractionLine(bonusCoolDownReset, "사용한 스킬의 쿨타임을 <color=#B2CCFF>{0}%</color> 확률로 초기화합니다.");
    integerLine(bonusFixedDamage, "고정피해량 <color=#B2CCFF>{0}</color> 를 부여합니다.");
    fractionLine(bonusCriticalChance, "치명타 확률을 <color=#B2CCFF>{0}%</color> 증가 시킵니다.");
    fractionLine(bonusHealthPercentPerSecond, "매초당 <color=#B2CCFF>{0}%</color> 체력을 회복합니다.");
    fractionLine(bonusManaPercentPerSecond, "매초당 <color=#B2CCFF>{0}%</color> 마나를 회복합니다.");
    // Built by hand because neither helper fits: speed is a float, but it is shown unscaled and
    // without a percent sign.
    if (float speed = bonusSpeed.Get(level); speed > 0)
        tip += "이동속도를 <color=#B2CCFF>" + TextFormat::General(speed) + "</color> 증가 시킵니다.\n";
    return tip;
}

void BonusSkill::Load(const nlohmann::json& json) {
    // Lets the base class read its own keys from the same object. Without it those fields would
    // keep their defaults, and a live KeyLog would refuse their keys as unknown.
    ScriptableSkill::Load(json);
    // The key must match the authored data exactly: after a rename on one side the field keeps its
    // default, or RejectUnread throws on the old key. A present value of the wrong shape throws
    // with the field's name.
    AssetJson::Read(json, "bonusHealthMax", bonusHealthMax);
    AssetJson::Read(json, "bonusManaMax", bonusManaMax);
    AssetJson::Read(json, "bonusPhysicalAtk", bonusPhysicalAtk);
    AssetJson::Read(json, "bonusMagicalAtk", bonusMagicalAtk);
    AssetJson::Read(json, "bonusPhysicalDefense", bonusPhysicalDefense);
    AssetJson::Read(json, "bonusMagicalDefense", bonusMagicalDefense);
    AssetJson::Read(json, "bonusManaDrain", bonusManaDrain);
    AssetJson::Read(json, "bonusHealthDrain", bonusHealthDrain);
    AssetJson::Read(json, "bonusSkillTime", bonusSkillTime);
    AssetJson::Read(json, "bonusDoubleCasting", bonusDoubleCasting);
    AssetJson::Read(json, "bonusCoolDownReset", bonusCoolDownReset);
    AssetJson::Read(json, "bonusFixedDamage", bonusFixedDamage);
    AssetJson::Read(json, "bonusBlockChance", bonusBlockChance);
    AssetJson::Read(json, "bonusCriticalChance", bonusCriticalChance);
    AssetJson::Read(json, "bonusHealthPercentPerSecond", bonusHealthPercentPerSecond);
    AssetJson::Read(json, "bonusManaPercentPerSecond", bonusManaPercentPerSecond);
    AssetJson::Read(json, "bonusSpeed", bonusSpeed);
}
