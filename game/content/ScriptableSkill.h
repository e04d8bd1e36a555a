#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/content/AnimationNames.h"
#include "game/content/ContentAsset.h"
#include "game/content/LevelBasedFloat.h"
#include "game/content/LevelBasedInt.h"
#include "game/content/Skill.h"

namespace engine {
class Template;
}
namespace engine::audio {
class AudioClip;
class AudioSystem;
}  // namespace engine::audio

class EntityBase;

// The authored definition every concrete skill type derives from: requirements,
// level-scaled costs and times, presentation, and the operations the cast
// pipeline calls. Loaded once from "Skills/" into a dictionary keyed by the
// name hash of the asset name.
class ScriptableSkill : public ContentAsset {
public:
    // The skills of one random-skill band.
    struct LotSkillInfo {
        std::vector<const ScriptableSkill*> skills;
    };
    using Dictionary = std::unordered_map<int32_t, const ScriptableSkill*>;
    using Bands = std::map<int32_t, LotSkillInfo>;

    static constexpr const char* folder = "Skills/";

    virtual ~ScriptableSkill() = default;

    bool IsOrv = false;
    bool followupDefaultAttack = false;
    Skill::SkillPivot skillSpawnPivot = Skill::SkillPivot::Center;
    std::string toolTip;
    std::string effectString;
    std::string image;
    AnimationNames animationName = AnimationNames::IDLE;
    bool magicCastAnimation = false;
    bool learnDefault = false;
    bool showCastBar = false;
    const ScriptableSkill* predecessor = nullptr;
    int32_t predecessorLevel = 1;
    std::string requiredWeaponCategory;
    LevelBasedInt requiredLevel;
    int32_t maxLevel = 1;
    float attackTime = 0;
    LevelBasedInt manaCosts;
    LevelBasedFloat castTime;
    LevelBasedFloat cooldown;
    LevelBasedFloat castRange;
    bool isMoveSkill = false;
    bool isDash = false;
    float backStepRange = 0;
    float jumpRange = 0;
    bool isShowSkillArea = false;
    float hitSkillAnimatPlayTime = 0;
    float hitDivBeforeDelay = 0;
    float hitDivDelay = 0.3f;
    bool ShowHitDivEffect = false;
    float cameraShakeValue = 0;
    bool showSpeechBubble = false;
    std::string speechBubbleText;
    std::string castSkillAnimationPath;
    std::string hitSkillAnimationPath;
    std::string castSoundPath;

    // The dictionary of every skill under "Skills/", built on first access;
    // none while the folder holds repeated names (each access then loads and
    // logs again).
    static const Dictionary* dict();
    // Random-skill bands of the IsOrv skills, filled while dict() is built.
    static Bands& rotSkills();
    // The loaded skill of that name hash; throws KeyNotFoundError naming the
    // hash when there is none (or no dictionary).
    static const ScriptableSkill& Lookup(int32_t hash);

    // The dictionary over already loaded assets: one error per repeated name
    // and none, else keyed by the name hash (a hash shared by two names
    // throws). Either way the IsOrv assets not yet in their band are filed into it.
    static std::optional<Dictionary> BuildDictionary(const std::vector<const ScriptableSkill*>& assets, Bands& bands);

    // 4.5 for dashing and jumping skills, else range.
    float isNearSkill(float range) const;

    // The cast and hit animation templates and the cast sound by their paths,
    // shared by every skill naming the same path; none for an empty path or a
    // missing resource (tried again next time). Sounds are resource paths of
    // the audio system, whose root is the content root.
    const engine::Template* castSkillAnimation() const;
    const engine::Template* hitSkillAnimation() const;
    std::shared_ptr<const engine::audio::AudioClip> castSound(engine::audio::AudioSystem& audio) const;

    virtual bool CheckSelf(EntityBase& caster, int32_t skillLevel, int32_t dps_Str, int32_t dps_Wis) const;
    virtual bool CheckTarget(EntityBase& caster) const = 0;
    // May move the 2D destination of the cast.
    virtual bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                               int32_t tanker_Wis) const = 0;
    // advances: Tanker_Str, Tanker_Dex, Tanker_Wis, DPS_Str, DPS_Dex, DPS_Wis,
    // Healer_Str, Healer_Dex, Healer_Wis.
    virtual void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const = 0;
    virtual void OnCastStarted(EntityBase& caster) const;
    // On every observing client when the cast finished: plays the cast sound
    // once on the caster's audio source while effect sounds are on.
    virtual void OnCastFinished(EntityBase& caster) const;
    virtual std::string ToolTip(int32_t level, bool showRequirements) const;
    virtual std::string EffectToolTip(int32_t level, int32_t physicalAtk, int32_t magicalAtk) const;

    // Reads the authored fields; absent fields keep their defaults. References
    // to other skills are resource paths resolved by the link step.
    void Load(const nlohmann::json& json) override;

protected:
    // The dash, jump and back-step lines of the effect tooltips.
    std::string MovementLines() const;
};
