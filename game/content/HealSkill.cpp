/*
 * Loads the data of healing skills and turns it into tooltip text. ToolTip fills placeholders with
 * the authored numbers for a level, while EffectToolTip combines them with the caster's attack
 * values. Derived kinds add their own target line through EffectTargetLine.
 */
#include "game/content/HealSkill.h"

#include <algorithm>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/TemplateCache.h"
#include "game/content/TextFormat.h"

namespace {

// Created on the first call and shared by all HealSkill objects, including derived kinds.
TemplateCache& effectDatas() {
    static TemplateCache instance;
    return instance;
}

}  // namespace

const engine::Template* HealSkill::effect() const { return effectDatas().Get(effectPath); }

std::string HealSkill::ToolTip(int32_t level, bool showRequirements) const {
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    TextFormat::Replace(tip, "{HEALSHEALTH}", TextFormat::General(healsHealth.Get(level)));
    TextFormat::Replace(tip, "{HEALSMANA}", TextFormat::General(healsMana.Get(level)));
    TextFormat::Replace(tip, "{HITDIV}", std::to_string(HitDiv));
    return tip;
}

std::string HealSkill::EffectTargetLine() const { return ""; }

std::string HealSkill::EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const {
    std::string tip = MovementLines();
    // An authored HitDiv below 1 counts as one hit rather than dividing by zero.
    int32_t hits = std::max(HitDiv, 1);
    std::string target = EffectTargetLine();
    if (!target.empty()) tip += target + "\n";
    // Truncated before it is split into hits. A factor of 1.5 with 102 attack gives 153, and 4
    // hits show as 38 x 4; the integer division drops the remainder of 1.
    int32_t health = TextFormat::Truncate(healsHealth.Get(level) * static_cast<float>(physicalAtk));
    if (health >= 1)
        tip += fmt::format("<color=#FAF4C0>{0} x {1}</color> 체력을 회복시킨다.", health / hits, hits) + "\n";
    int32_t mana = TextFormat::Truncate(healsMana.Get(level) * static_cast<float>(magicalAtk));
    // Tested separately from health, so a skill that heals only one of the two shows just that
    // line.
    if (mana >= 1) tip += fmt::format("<color=#FAF4C0>{0} x {1}</color> 마나를 회복시킨다.", mana / hits, hits) + "\n";
    return tip;
}

void HealSkill::Load(const nlohmann::json& json) {
    ScriptableSkill::Load(json);
    AssetJson::Read(json, "healsHealth", healsHealth);
    AssetJson::Read(json, "healsMana", healsMana);
    AssetJson::Read(json, "effectPath", effectPath);
    AssetJson::Read(json, "HitDiv", HitDiv);
}
