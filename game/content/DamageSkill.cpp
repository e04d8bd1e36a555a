/*
 * Fills in skill tooltips and reads the damage fields from JSON. ToolTip replaces placeholders in
 * the text built by ScriptableSkill, while EffectToolTip turns the caster's attack values into
 * concrete amounts and has SplitLine print them per hit. Derived kinds change only the target line
 * by overriding EffectTargetLine.
 */
#include "game/content/DamageSkill.h"

#include <algorithm>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/TextFormat.h"

std::string DamageSkill::ToolTip(int32_t level, bool showRequirements) const {
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    TextFormat::Replace(tip, "{PHYSICALDAMAGE}", TextFormat::General(physicalDamage.Get(level)));
    TextFormat::Replace(tip, "{MAGICALDAMAGE}", TextFormat::General(magicalDamage.Get(level)));
    // The chance is stored as a fraction, so 0.25 is shown as 25.
    TextFormat::Replace(tip, "{STUNCHANCE}", std::to_string(TextFormat::RoundHalfEven(stunChance.Get(level) * 100.0f)));
    TextFormat::Replace(tip, "{STUNTIME}", TextFormat::Fixed(stunTime.Get(level), 1));
    TextFormat::Replace(tip, "{HITDIV}", std::to_string(HitDiv));
    return tip;
}

std::string DamageSkill::SplitLine(const char* format, int32_t amount) const {
    int32_t hits = std::max(HitDiv, 1);
    // Integer division drops the remainder: 100 over 3 hits reads "33 x 3". The format arrives as
    // a runtime pointer, hence fmt::runtime.
    return fmt::format(fmt::runtime(format), amount / hits, hits) + "\n";
}

std::string DamageSkill::EffectTargetLine() const { return ""; }

std::string DamageSkill::EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const {
    std::string tip = MovementLines();
    int32_t physical = TextFormat::Truncate(physicalDamage.Get(level) * static_cast<float>(physicalAtk));
    int32_t magical = TextFormat::Truncate(magicalDamage.Get(level) * static_cast<float>(magicalAtk));
    std::string target = EffectTargetLine();
    // An empty target adds nothing, which avoids a blank line.
    if (!target.empty()) tip += target + "\n";
    // An amount that truncates to 0 gets no line, so a purely magical skill shows no physical
    // damage.
    if (physical >= 1) tip += SplitLine("<color=#FAF4C0>{0} x {1}</color> 물리 데미지를 입힌다.", physical);
    if (magical >= 1) tip += SplitLine("<color=#D4F4FA>{0} x {1}</color> 마법 데미지를 입힌다.", magical);
    return tip;
}

void DamageSkill::Load(const nlohmann::json& json) {
    ScriptableSkill::Load(json);
    AssetJson::Read(json, "physicalDamage", physicalDamage);
    AssetJson::Read(json, "magicalDamage", magicalDamage);
    AssetJson::Read(json, "stunChance", stunChance);
    AssetJson::Read(json, "stunTime", stunTime);
    AssetJson::Read(json, "HitDiv", HitDiv);
}
