/*
 * Loads skill definitions, finds them by name hash, tests whether a caster can use one and writes
 * their tooltips. The first call of dict() builds the dictionary and, on the way, files the IsOrv
 * skills into level bands; Lookup goes through dict() as well. A change of content root clears
 * dictionary and bands together. Load stores animations and sounds as paths, and the getters
 * resolve them through caches when they are asked for.
 */
#include "game/content/ScriptableSkill.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/actors/base/EntityBase.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentErrors.h"
#include "game/content/ContentLoader.h"
#include "game/content/DefinitionDictionary.h"
#include "game/content/Extensions.h"
#include "game/content/ResourceCache.h"
#include "game/content/TemplateCache.h"
#include "game/content/TextFormat.h"
#include "game/content/Utils.h"
#include "game/features/services/UIOption.h"

namespace {

using Clip = std::shared_ptr<const engine::audio::AudioClip>;

// The bands are emptied along with the dictionary, because they hold pointers to assets of the old
// root and the next build adds to whatever is there. The callback is registered once, by the
// static initialiser on first use.
std::optional<ScriptableSkill::Dictionary>& cache() {
    static std::optional<ScriptableSkill::Dictionary> instance;
    static const bool resetOnRootChange = [] {
        ContentLoader::OnRootChanged([] {
            instance.reset();
            ScriptableSkill::rotSkills().clear();
        });
        return true;
    }();
    (void)resetOnRootChange;
    return instance;
}

TemplateCache& castSkillAnimationDatas() {
    static TemplateCache instance;
    return instance;
}

TemplateCache& hitSkillAnimationDatas() {
    static TemplateCache instance;
    return instance;
}

ResourceCache<Clip>& castSoundDatas() {
    static ResourceCache<Clip> instance;
    return instance;
}

}  // namespace

// Filled as a side effect of building the dictionary, so a caller that reads the bands before
// dict() has run finds them empty.
ScriptableSkill::Bands& ScriptableSkill::rotSkills() {
    static Bands instance;
    return instance;
}

// The bands are filled even when the dictionary comes back empty because of repeated names; the
// result is returned only after the loop.
std::optional<ScriptableSkill::Dictionary> ScriptableSkill::BuildDictionary(
    const std::vector<const ScriptableSkill*>& assets, Bands& bands) {
    std::optional<Dictionary> result = DefinitionDictionary::ByNameHash(assets, "ScriptableSkill", "NormalAttack");
    // A build that failed is retried on every access with the same loaded
    // assets; a skill already in its band is not filed a second time.
    for (const ScriptableSkill* skill : assets) {
        if (!skill->IsOrv) continue;
        // Integer division rounds the level down to a multiple of 5: level 13 gives 13 / 5 * 5 =
        // 10, and level 4 gives 0.
        std::vector<const ScriptableSkill*>& band = bands[skill->requiredLevel.Get(1) / 5 * 5].skills;
        if (std::find(band.begin(), band.end(), skill) == band.end()) band.push_back(skill);
    }
    return result;
}

const ScriptableSkill::Dictionary* ScriptableSkill::dict() {
    if (!cache()) cache() = BuildDictionary(ContentLoader::LoadFolder<ScriptableSkill>(folder), rotSkills());
    return cache() ? &*cache() : nullptr;
}

// A failed dictionary build and an unknown hash end in the same error, so the returned reference
// always names a loaded skill.
const ScriptableSkill& ScriptableSkill::Lookup(int32_t hash) {
    if (const Dictionary* dictionary = dict()) {
        auto it = dictionary->find(hash);
        if (it != dictionary->end()) return *it->second;
    }
    throw KeyNotFoundError("There is no ScriptableSkill with hash=" + std::to_string(hash) +
                           ". Make sure that all ScriptableSkills are in the Resources folder so they are loaded "
                           "properly.");
}

// The checks are independent, so a skill with several kinds of movement lists them all in this
// order. Each line brings its own line break; without any movement the text is empty.
std::string ScriptableSkill::MovementLines() const {
    std::string lines;
    if (jumpRange > 0) lines += "<color=#B2CCFF>적을 넘어가며</color>\n";
    if (isDash) lines += "<color=#B2CCFF>적에게 도약하며</color>\n";
    if (backStepRange > 0) lines += "<color=#B2CCFF>뒤로 회피하며</color>\n";
    return lines;
}

// The conditional applies to the whole test: a dash or a nonzero jump gives 4.5 whatever range is
// passed in, and other skills get their range back unchanged.
float ScriptableSkill::isNearSkill(float range) const { return isDash || jumpRange != 0 ? 4.5f : range; }

// Only tests the caster; no health or mana is taken here. The extra costs are checked only when
// their argument is nonzero.
bool ScriptableSkill::CheckSelf(EntityBase& caster, int32_t skillLevel, int32_t dps_Str, int32_t dps_Wis) const {
    if (dps_Str != 0) {
        // The cost is a share of current health in fiftieths: 25 at 200 health costs 25 / 50 * 200
        // = 100. At 50 the cost equals all the health, and the check refuses it.
        int32_t healthCost =
            TextFormat::Truncate(static_cast<float>(dps_Str) / 50.0f * static_cast<float>(caster.health()));
        if (caster.health() <= healthCost) return false;
    }
    if (dps_Wis != 0) {
        float share = static_cast<float>(dps_Wis) / 50.0f * static_cast<float>(caster.mana());
        // The mana cost is the share or dps_Wis itself, whichever is larger. With 25, a caster at
        // 100 mana pays 50, while one at 40 mana has a share of 20 and so needs more than 25.
        int32_t manaCost = TextFormat::Truncate(std::max(share, static_cast<float>(dps_Wis)));
        if (caster.mana() <= manaCost) return false;
    }
    // Needed apart from the health cost above, which is skipped when dps_Str is 0.
    if (caster.health() < 1) return false;
    // Unlike the share above, the skill's own mana cost may use up the last point: mana equal to
    // the cost passes.
    if (caster.mana() < manaCosts.Get(skillLevel)) return false;
    // A prefix match, so a requirement also accepts longer category names that begin with it.
    return caster.GetEquippedWeaponCategory().starts_with(requiredWeaponCategory);
}

const engine::Template* ScriptableSkill::castSkillAnimation() const {
    return castSkillAnimationDatas().Get(castSkillAnimationPath);
}

const engine::Template* ScriptableSkill::hitSkillAnimation() const {
    return hitSkillAnimationDatas().Get(hitSkillAnimationPath);
}

Clip ScriptableSkill::castSound(engine::audio::AudioSystem& audio) const {
    return castSoundDatas().Get(castSoundPath, [&audio](const std::string& path) -> Clip {
        // The audio system stands in silence for files it cannot find; here a
        // missing sound is none, and looked for again next time.
        if (!ContentLoader::Resources().Contains(path)) return nullptr;
        Clip clip = audio.Clip(path);
        // A file that is present but yields a placeholder is treated like a missing one, so
        // callers need to test only for null.
        return clip->IsPlaceholder() ? nullptr : clip;
    });
}

void ScriptableSkill::OnCastStarted(EntityBase&) const {}

// Plays the cast sound if it can. A caster without an audio source, a scene without an audio
// system and a skill without a usable clip each end quietly.
void ScriptableSkill::OnCastFinished(EntityBase& caster) const {
    auto* source = caster.GetGameObject().GetComponent<engine::audio::AudioSource>();
    if (!source) return;
    auto* audio = caster.GetScene().FindService<engine::audio::AudioSystem>();
    if (!audio) return;
    Clip clip = castSound(*audio);
    // The option is read at the moment of playing, after the clip has been fetched, so turning
    // effect sounds off does not stop the clip from being looked up.
    if (clip && UIOption::IsEffectSound) source->PlayOneShot(clip);
}

std::string ScriptableSkill::ToolTip(int32_t level, bool showRequirements) const {
    // A copy, so the authored text keeps its placeholders for the next call with another level.
    std::string tip = toolTip;
    TextFormat::Replace(tip, "{NAME}", name);
    TextFormat::Replace(tip, "{LEVEL}", std::to_string(level));
    TextFormat::Replace(tip, "{CASTTIME}", Utils::PrettySeconds(castTime.Get(level)));
    TextFormat::Replace(tip, "{COOLDOWN}", Utils::PrettySeconds(cooldown.Get(level)));
    TextFormat::Replace(tip, "{CASTRANGE}", TextFormat::General(castRange.Get(level)));
    TextFormat::Replace(tip, "{MANACOSTS}", std::to_string(manaCosts.Get(level)));
    if (showRequirements) {
        // The requirement shown is the one for learning the skill, level 1, whatever level the
        // rest of the tooltip describes.
        int32_t required = requiredLevel.Get(1);
        // Evaluated from left to right: a required level of 12 gives 12 % 1000 * 5 = 60, and 1012
        // gives 60 as well.
        tip += "\n<color=#A566FF>필요레벨: " + std::to_string(required) +
               "</color>\n<color=#FAED7D>필요 스킬경험치: " + std::to_string(required % 1000 * 5) + "</color>\n";
        if (predecessor)
            tip += "<color=#F29661>필요 스킬: " + predecessor->name + " Lv. " + std::to_string(predecessorLevel) +
                   " </color>\n";
    }
    return tip;
}

// The three arguments are ignored here; the authored text comes back as it stands, without
// placeholder replacement.
std::string ScriptableSkill::EffectToolTip(int32_t, int32_t, int32_t) const { return effectString; }

// Fills the fields from the authored JSON by key.
void ScriptableSkill::Load(const nlohmann::json& json) {
    AssetJson::Read(json, "IsOrv", IsOrv);
    AssetJson::Read(json, "followupDefaultAttack", followupDefaultAttack);
    AssetJson::ReadEnum(json, "skillSpawnPivot", skillSpawnPivot, Skill::SkillPivot::Center,
                        Skill::SkillPivot::BottomBack);
    AssetJson::Read(json, "toolTip", toolTip);
    AssetJson::Read(json, "effectString", effectString);
    AssetJson::Read(json, "image", image);
    // MAX counts the animations; it is none itself.
    AssetJson::ReadEnum(json, "animationName", animationName, AnimationNames::IDLE, AnimationNames::SHOOTING);
    AssetJson::Read(json, "magicCastAnimation", magicCastAnimation);
    AssetJson::Read(json, "learnDefault", learnDefault);
    AssetJson::Read(json, "showCastBar", showCastBar);
    // Resolved to the other skill's definition at load time; ToolTip reads its name and has to
    // allow for null.
    predecessor = ContentLoader::Reference<ScriptableSkill>(json, "predecessor");
    AssetJson::Read(json, "predecessorLevel", predecessorLevel);
    AssetJson::Read(json, "requiredWeaponCategory", requiredWeaponCategory);
    AssetJson::Read(json, "requiredLevel", requiredLevel);
    AssetJson::Read(json, "maxLevel", maxLevel);
    AssetJson::Read(json, "attackTime", attackTime);
    AssetJson::Read(json, "manaCosts", manaCosts);
    AssetJson::Read(json, "castTime", castTime);
    AssetJson::Read(json, "cooldown", cooldown);
    AssetJson::Read(json, "castRange", castRange);
    AssetJson::Read(json, "isMoveSkill", isMoveSkill);
    AssetJson::Read(json, "isDash", isDash);
    AssetJson::Read(json, "backStepRange", backStepRange);
    AssetJson::Read(json, "jumpRange", jumpRange);
    AssetJson::Read(json, "isShowSkillArea", isShowSkillArea);
    AssetJson::Read(json, "hitSkillAnimatPlayTime", hitSkillAnimatPlayTime);
    AssetJson::Read(json, "hitDivBeforeDelay", hitDivBeforeDelay);
    AssetJson::Read(json, "hitDivDelay", hitDivDelay);
    AssetJson::Read(json, "ShowHitDivEffect", ShowHitDivEffect);
    AssetJson::Read(json, "cameraShakeValue", cameraShakeValue);
    AssetJson::Read(json, "showSpeechBubble", showSpeechBubble);
    AssetJson::Read(json, "speechBubbleText", speechBubbleText);
    // Only the paths are stored. Nothing is loaded for them until the matching getter is called.
    AssetJson::Read(json, "castSkillAnimationPath", castSkillAnimationPath);
    AssetJson::Read(json, "hitSkillAnimationPath", hitSkillAnimationPath);
    AssetJson::Read(json, "castSoundPath", castSoundPath);
}
