/*
 * Implements the timed buff skill: its authored fields, its tooltips and the request that makes a
 * client show its effect. Load fills the fields the other methods read. Both tooltip methods start
 * from the BonusSkill text and extend it, while SpawnEffect uses the template lookup merely to
 * decide whether there is an effect to show.
 */
#include "game/content/BuffSkill.h"

#include <nlohmann/json.hpp>

#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/TemplateCache.h"
#include "game/content/TextFormat.h"
#include "game/content/Utils.h"

namespace {

// A function-local static is built on first use, so no other static initializer can reach the
// cache before it exists.
TemplateCache& effectDatas() {
    static TemplateCache instance;
    return instance;
}

}  // namespace

const engine::Template* BuffSkill::effect() const { return effectDatas().Get(effectPath); }

void BuffSkill::SpawnEffect(EntityBase& spawnTarget) const {
    // The name is what gets sent, so a skill without one gives the client nothing to look up.
    if (!effect() || name.empty()) return;
    if (auto* player = dynamic_cast<PlayerBase*>(&spawnTarget)) {
        // Both branches pass the identity of spawnTarget; just the receiving client differs. A
        // null or non-player target fails the cast and nothing is sent.
        player->TargetSpawnClientBuff(name, &spawnTarget.Identity());
    } else if (auto* targetPlayer = dynamic_cast<PlayerBase*>(spawnTarget.target())) {
        targetPlayer->TargetSpawnClientBuff(name, &spawnTarget.Identity());
    }
}

std::string BuffSkill::ToolTip(int32_t level, bool showRequirements) const {
    std::string tip = BonusSkill::ToolTip(level, showRequirements);
    // The base text may still hold the {BUFFTIME} placeholder, so it is filled after the base
    // call. A buff time of 60 seconds reads "1m".
    TextFormat::Replace(tip, "{BUFFTIME}", Utils::PrettySeconds(buffTime.Get(level)));
    return tip;
}

std::string BuffSkill::EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const {
    std::string tip = BonusSkill::EffectToolTip(level, physicalAtk, magicalAtk);
    // spawnMove matters here just when spawnBuff is set: true announces a summoned spirit, false
    // one that dwells in the body.
    if (spawnBuff)
        tip += spawnMove ? "<color=#B2CCFF>정령을 소환합니다.</color>\n"
                         : "<color=#B2CCFF>정령의 기운을 신체에 깃들게합니다.</color>\n";
    return tip;
}

void BuffSkill::Load(const nlohmann::json& json) {
    // ContentLoader refuses keys that no Load has read, so the base must read its own fields too,
    // and a new authored field needs a line here.
    BonusSkill::Load(json);
    AssetJson::Read(json, "CoolTimeFixedSkill", CoolTimeFixedSkill);
    AssetJson::Read(json, "buffTime", buffTime);
    AssetJson::Read(json, "effectPath", effectPath);
    AssetJson::Read(json, "spawnBuff", spawnBuff);
    AssetJson::Read(json, "spawnMove", spawnMove);
    AssetJson::Read(json, "spawnSkillTick", spawnSkillTick);
    AssetJson::Read(json, "spawnCastingTime", spawnCastingTime);
    // Unlike the reads around it, this assigns in either case: an absent or empty field gives
    // null, and a path that names no skill throws.
    spawnSkill = ContentLoader::Reference<ScriptableSkill>(json, "spawnSkill");
    AssetJson::Read(json, "spawnCastEffect", spawnCastEffect);
}
