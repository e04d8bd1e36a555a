/*
 * Binds each add-on definition class to the string that selects it in a content asset's "type"
 * field, and gives Entity its realm lookup. RegisterAll has to run before content naming these
 * types is loaded.
 */
#include "game/addons/AddonContentTypes.h"

#include "game/actors/Entity.h"
#include "game/addons/VOK_Tmpl_PortableTeleport.h"
#include "game/addons/VOK_Tmpl_Realm.h"
#include "game/addons/skills/VOK_DamageSkill.h"
#include "game/addons/skills/VOK_ItemSkillLearn.h"
#include "game/addons/skills/VOK_ItemSkillReset.h"
#include "game/addons/skills/VOK_SkillAreaRevive.h"
#include "game/content/ContentLoader.h"

void AddonContentTypes::RegisterAll() {
    ContentLoader::RegisterType<VOK_Tmpl_PortableTeleport>("VOK_Tmpl_PortableTeleport");
    ContentLoader::RegisterType<VOK_Tmpl_Realm>("VOK_Tmpl_Realm");
    ContentLoader::RegisterType<VOK_DamageSkill>("VOK_DamageSkill");
    ContentLoader::RegisterType<VOK_SkillAreaRevive>("VOK_SkillAreaRevive");
    ContentLoader::RegisterType<VOK_ItemSkillLearn>("VOK_ItemSkillLearn");
    ContentLoader::RegisterType<VOK_ItemSkillReset>("VOK_ItemSkillReset");
    // Entity receives a function pointer, so actors can look up realms through ContentAsset
    // without including the realm class.
    Entity::SetRealmLookup(&VOK_Tmpl_Realm::Find);
}
