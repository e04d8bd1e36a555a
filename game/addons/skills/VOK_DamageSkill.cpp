/*
 * Decides whether a weapon-bound cast may go ahead and pays its cost, while the damage itself is
 * left to deriving kinds. Load fills the public settings from JSON, the checks test the caster's
 * weapon, target and range, and Apply spends ammunition and pushes the caster back. The weapon
 * check and Apply each look the weapon up afresh through one helper, so no result of a check is
 * carried over into Apply. ToolTip fills the placeholders of the base text from the loaded
 * settings.
 */
#include "game/addons/skills/VOK_DamageSkill.h"

#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "game/actors/Entity.h"
#include "game/actors/skills/SkillTargeting.h"
#include "game/addons/skills/ReferenceList.h"
#include "game/content/AmmoItem.h"
#include "game/content/AssetJson.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"
#include "game/content/ItemSlot.h"
#include "game/content/TextFormat.h"
#include "game/content/WeaponItem.h"

namespace {

// Gives null both when no weapon index is set (-1) and when the item in that slot is not a
// WeaponItem, so one null test covers both for the callers.
const WeaponItem* EquippedWeapon(const Entity& caster) {
    const int32_t w = caster.GetEquippedWeaponIndex();
    return w == -1 ? nullptr : dynamic_cast<const WeaponItem*>(caster.equipment[static_cast<size_t>(w)].item.data());
}

}  // namespace

// The base check runs first, and the equipment is searched only if it passes.
bool VOK_DamageSkill::CheckSelf(EntityBase& caster, int32_t skillLevel, int32_t, int32_t) const {
    return ScriptableSkill::CheckSelf(caster, skillLevel, 0, 0) && HasRequiredWeaponAndAmmo(caster);
}

// The weapon's own requiredAmmo decides here, not the skill's field of the same name. A weapon
// that names none passes at once; otherwise an item of that name must be among the equipment.
bool VOK_DamageSkill::HasRequiredWeaponAndAmmo(EntityBase& caster) {
    const Entity* self = SkillTargeting::Caster(caster);
    if (!self) return false;
    const WeaponItem* weapon = EquippedWeapon(*self);
    if (!weapon) return false;
    if (!weapon->requiredAmmo) return true;
    return self->GetEquipmentIndexByName(weapon->requiredAmmo->name) != -1;
}

bool VOK_DamageSkill::CheckTarget(EntityBase& caster) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return false;
    Entity* target = self->target();
    // The order matters: CanAttack is asked only once the target is known to exist and to differ
    // from the caster.
    return target && target != self && self->CanAttack(target);
}

bool VOK_DamageSkill::CheckDistance(EntityBase& caster, int32_t skillLevel, engine::Vector2& destination,
                                    int32_t) const {
    Entity* self = SkillTargeting::Caster(caster);
    // On this early exit destination is left as it came in.
    if (!self) return false;
    return SkillTargeting::ShortRange(*self, *this, skillLevel, destination);
}

void VOK_DamageSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>&) const {
    Entity* self = SkillTargeting::Caster(caster);
    if (!self) return;
    // Both fields are mutable because Apply is const. They belong to the skill object, not to the
    // caster, so the next cast through the same object overwrites them.
    _caster = self;
    _skillLevel = skillLevel;
    if (const WeaponItem* weapon = EquippedWeapon(*self); weapon && weapon->requiredAmmo) {
        const int32_t a = self->GetEquipmentIndexByName(weapon->requiredAmmo->name);
        // Apply searches again, so the ammunition may be missing here; -1 cast to size_t would
        // become a huge index. In that case nothing is spent, but the recoil below still happens.
        if (a != -1) {
            // One unit per cast, whatever ammoAmount says; changed stays as it was.
            ItemSlot slot = self->equipment[static_cast<size_t>(a)];
            slot.amount -= 1;
            self->equipment.Set(static_cast<size_t>(a), slot);
        }
    }
    const float recoil = recoilCaster.Get(skillLevel);
    // The caster is passed as its own source of the push; a recoil of 0 or less at this level
    // means no push.
    if (recoil > 0.0f) self->VOK_Recoil(*self, recoil);
}

std::string VOK_DamageSkill::ToolTip(int32_t level, bool showRequirements) const {
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    TextFormat::Replace(tip, "{DAMAGE}", std::to_string(damage.Get(level)));
    // The chance is stored as a fraction and shown on a percent scale: 0.25 appears as 25.
    TextFormat::Replace(tip, "{STUNCHANCE}", std::to_string(TextFormat::RoundHalfEven(stunChance.Get(level) * 100.0f)));
    TextFormat::Replace(
        tip, "{STUNTIME}",
        TextFormat::Fixed(minStunTime.Get(level), 1) + "-" + TextFormat::Fixed(maxStunTime.Get(level), 1) + "s");
    std::string weapons;
    // The heading appears only for a non-empty list. Unset entries are kept as null by
    // ReadReferenceList, so each pointer is tested before its name is read. With an empty list the
    // placeholder is replaced by empty text.
    if (!equippedWeapons.empty()) {
        weapons = "Allowed Weapon(s): \n";
        for (const ScriptableItem* weapon : equippedWeapons)
            if (weapon) weapons += "* " + weapon->name + "\n";
    }
    TextFormat::Replace(tip, "{EQUIPPEDWEAPON}", weapons);
    std::string ammo;
    // An item named Arrow with ammoAmount 3 gives the line "Arrow[x3]".
    if (requiredAmmo) ammo = "Required Ammunition: \n" + requiredAmmo->name + "[x" + std::to_string(ammoAmount) + "]\n";
    TextFormat::Replace(tip, "{REQUIREDAMMO}", ammo);
    return tip;
}

void VOK_DamageSkill::Load(const nlohmann::json& json) {
    ScriptableSkill::Load(json);
    AssetJson::Read(json, "damage", damage);
    AssetJson::Read(json, "addCasterDamage", addCasterDamage);
    AssetJson::Read(json, "stunChance", stunChance);
    AssetJson::Read(json, "stunAddAccuracy", stunAddAccuracy);
    AssetJson::Read(json, "minStunTime", minStunTime);
    AssetJson::Read(json, "maxStunTime", maxStunTime);
    // A missing key leaves the list as it is, a present one replaces it. A bad entry throws, which
    // ends Load with the fields above already overwritten and those below not yet read.
    ReadReferenceList(json, "equippedWeapons", equippedWeapons);
    requiredAmmo = ContentLoader::Reference<ScriptableItem>(json, "requiredAmmo");
    AssetJson::Read(json, "ammoAmount", ammoAmount);
    muzzleEffect = ContentLoader::Reference<engine::Template>(json, "muzzleEffect");
    impactEffect = ContentLoader::Reference<engine::Template>(json, "impactEffect");
    AssetJson::Read(json, "recoilCaster", recoilCaster);
    AssetJson::Read(json, "minRecoilTarget", minRecoilTarget);
    AssetJson::Read(json, "maxRecoilTarget", maxRecoilTarget);
    AssetJson::Read(json, "recoilChance", recoilChance);
    AssetJson::Read(json, "recoilAddAccuracy", recoilAddAccuracy);
    ReadReferenceList(json, "applyBuff", applyBuff);
    AssetJson::Read(json, "buffLevel", buffLevel);
    AssetJson::Read(json, "buffChance", buffChance);
    AssetJson::Read(json, "buffAddAccuracy", buffAddAccuracy);
    AssetJson::Read(json, "removeRandomBuff", removeRandomBuff);
    AssetJson::Read(json, "removeChance", removeChance);
    AssetJson::Read(json, "removeAddAccuracy", removeAddAccuracy);
    AssetJson::Read(json, "impactRadius", impactRadius);
    AssetJson::Read(json, "triggerAggroChance", triggerAggroChance);
    AssetJson::Read(json, "visualEffectOnMainTargetOnly", visualEffectOnMainTargetOnly);
    AssetJson::Read(json, "reverseTargeting", reverseTargeting);
    AssetJson::Read(json, "notAffectSelf", notAffectSelf);
    AssetJson::Read(json, "notAffectOwnParty", notAffectOwnParty);
    AssetJson::Read(json, "notAffectOwnGuild", notAffectOwnGuild);
    AssetJson::Read(json, "notAffectOwnRealm", notAffectOwnRealm);
    ReadReferenceList(json, "createOnTarget", createOnTarget);
    AssetJson::Read(json, "createChance", createChance);
    AssetJson::Read(json, "sidekicksDontStun", sidekicksDontStun);
    AssetJson::Read(json, "sidekicksDontBuff", sidekicksDontBuff);
    AssetJson::Read(json, "sidekicksDontRecoil", sidekicksDontRecoil);
    AssetJson::Read(json, "sidekicksDontDebuff", sidekicksDontDebuff);
    AssetJson::Read(json, "sidekicksDontAOE", sidekicksDontAOE);
    AssetJson::Read(json, "sidekicksDontCreateObject", sidekicksDontCreateObject);
}
