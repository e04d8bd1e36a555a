/*
 * Lists the built-in content classes under the names that asset files give as their "type".
 */
#include "game/content/ContentTypes.h"

#include "game/content/AmmoItem.h"
#include "game/content/ContentLoader.h"
#include "game/content/EquipmentItem.h"
#include "game/content/GatherQuest.h"
#include "game/content/KillQuest.h"
#include "game/content/LocationQuest.h"
#include "game/content/MonsterScrollItem.h"
#include "game/content/PassiveSkill.h"
#include "game/content/PetItem.h"
#include "game/content/PotionItem.h"
#include "game/content/ResetStatItem.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableRecipe.h"
#include "game/content/ScriptableSprites.h"
#include "game/content/WeaponItem.h"

// Runs once, from the first use of the loader's state. Each call stores a factory, which the
// loader hands to its resources when they are set up. The string must match the "type" text in the
// files exactly, and a type that nobody registers is refused on loading as unknown. Registering a
// name again replaces its factory, so two classes cannot share one.
void ContentTypes::RegisterAll() {
    ContentLoader::RegisterType<PassiveSkill>("PassiveSkill");
    ContentLoader::RegisterType<ScriptableItem>("ScriptableItem");
    ContentLoader::RegisterType<EquipmentItem>("EquipmentItem");
    ContentLoader::RegisterType<WeaponItem>("WeaponItem");
    ContentLoader::RegisterType<AmmoItem>("AmmoItem");
    ContentLoader::RegisterType<PotionItem>("PotionItem");
    ContentLoader::RegisterType<ResetStatItem>("ResetStatItem");
    ContentLoader::RegisterType<PetItem>("PetItem");
    ContentLoader::RegisterType<MonsterScrollItem>("MonsterScrollItem");
    ContentLoader::RegisterType<ScriptableRecipe>("ScriptableRecipe");
    ContentLoader::RegisterType<ScriptableSprites>("ScriptableSprites");
    ContentLoader::RegisterType<KillQuest>("KillQuest");
    ContentLoader::RegisterType<GatherQuest>("GatherQuest");
    ContentLoader::RegisterType<LocationQuest>("LocationQuest");
}
