#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/content/LevelBasedFloat.h"
#include "game/content/LevelBasedInt.h"
#include "game/content/ScriptableSkill.h"

namespace engine {
class Template;
}
class BuffSkill;
class Entity;
class ScriptableItem;

// The base of add-on damage kinds that need an equipped weapon and, when the
// weapon asks for it, its ammunition: each cast takes one unit and may push
// the caster back. The kinds deriving from it bring their own damage.
class VOK_DamageSkill : public ScriptableSkill {
public:
    LevelBasedInt damage{1, 0};
    bool addCasterDamage = false;
    LevelBasedFloat stunChance;
    bool stunAddAccuracy = false;
    LevelBasedFloat minStunTime;
    LevelBasedFloat maxStunTime;
    std::vector<const ScriptableItem*> equippedWeapons;
    const ScriptableItem* requiredAmmo = nullptr;
    int32_t ammoAmount = 0;
    const engine::Template* muzzleEffect = nullptr;
    const engine::Template* impactEffect = nullptr;
    LevelBasedFloat recoilCaster;
    LevelBasedFloat minRecoilTarget;
    LevelBasedFloat maxRecoilTarget;
    LevelBasedFloat recoilChance;
    bool recoilAddAccuracy = false;
    std::vector<const BuffSkill*> applyBuff;
    LevelBasedInt buffLevel;
    LevelBasedFloat buffChance;
    bool buffAddAccuracy = false;
    LevelBasedInt removeRandomBuff;
    LevelBasedFloat removeChance;
    bool removeAddAccuracy = false;
    LevelBasedFloat impactRadius;
    LevelBasedFloat triggerAggroChance;
    bool visualEffectOnMainTargetOnly = false;
    bool reverseTargeting = false;
    bool notAffectSelf = false;
    bool notAffectOwnParty = false;
    bool notAffectOwnGuild = false;
    bool notAffectOwnRealm = false;
    std::vector<const engine::Template*> createOnTarget;
    LevelBasedFloat createChance;
    bool sidekicksDontStun = false;
    bool sidekicksDontBuff = false;
    bool sidekicksDontRecoil = false;
    bool sidekicksDontDebuff = false;
    bool sidekicksDontAOE = false;
    bool sidekicksDontCreateObject = false;
    // The last caster and level Apply ran with.
    mutable Entity* _caster = nullptr;
    mutable int32_t _skillLevel = 0;

    // The skill's own checks with no DPS points counted, and the weapon.
    bool CheckSelf(EntityBase& caster, int32_t skillLevel, int32_t dps_Str, int32_t dps_Wis) const override;
    // A weapon is equipped, and its ammunition too when it needs one.
    static bool HasRequiredWeaponAndAmmo(EntityBase& caster);
    // A target other than the caster that the caster may attack.
    bool CheckTarget(EntityBase& caster) const override;
    // Within castRange, closest collider to closest collider.
    bool CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                       int32_t tanker_Wis) const override;
    // Server: one unit of the weapon's ammunition, then the caster's recoil.
    void Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const override;
    std::string ToolTip(int32_t level, bool showRequirements) const override;

    void Load(const nlohmann::json& json) override;
};
