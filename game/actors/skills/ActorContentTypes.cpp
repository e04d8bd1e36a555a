/*
 * Makes the skill classes and components of the actors known by name, so that content data can ask
 * for them as text. Skills go to the content loader, which creates assets by their type name;
 * effects, areas and the remaining components go to the global component registry, which serves
 * the templates. Registration has to run before content that uses these names is loaded.
 */
#include "game/actors/skills/ActorContentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "game/actors/areas/AggroArea.h"
#include "game/actors/areas/Portal.h"
#include "game/actors/areas/SafeZone.h"
#include "game/actors/areas/Teleporter.h"
#include "game/actors/areas/tileDamageAndHeal.h"
#include "game/actors/effects/DotFixedRangeSkillEffect.h"
#include "game/actors/effects/DotRangeSkillEffect.h"
#include "game/actors/effects/FixedHealSkillEffect.h"
#include "game/actors/effects/GateSkillEffect.h"
#include "game/actors/effects/ProjectileSkillEffect.h"
#include "game/actors/loot/ItemDrop.h"

#include "game/actors/skills/AreaBuffSkill.h"
#include "game/actors/skills/AreaHealSkill.h"
#include "game/actors/skills/BlinkSkill.h"
#include "game/actors/skills/CallingPartySkill.h"
#include "game/actors/skills/DotFixedRangeSkill.h"
#include "game/actors/skills/DotRangeSkill.h"
#include "game/actors/skills/FixedHealSkill.h"
#include "game/actors/skills/GateSkill.h"
#include "game/actors/skills/NonTargetAreaDamage.h"
#include "game/actors/skills/RangeDamageSkill.h"
#include "game/actors/skills/SlashDamageSkill.h"
#include "game/actors/skills/TargetBuffSkill.h"
#include "game/actors/skills/TargetDamageSkill.h"
#include "game/actors/skills/TargetHealSkill.h"
#include "game/actors/skills/TargetProjectileSkill.h"
#include "game/actors/states/PlayerChat.h"
#include "game/content/ContentLoader.h"

void ActorContentTypes::RegisterAll() {
    // The text is the key that content data uses, while the template argument is the class behind
    // it. Renaming a class therefore leaves the data valid as long as the text stays, whereas
    // changing the text cuts off assets that use it.
    ContentLoader::RegisterType<TargetDamageSkill>("TargetDamageSkill");
    ContentLoader::RegisterType<RangeDamageSkill>("RangeDamageSkill");
    ContentLoader::RegisterType<SlashDamageSkill>("SlashDamageSkill");
    ContentLoader::RegisterType<NonTargetAreaDamage>("NonTargetAreaDamage");
    ContentLoader::RegisterType<TargetProjectileSkill>("TargetProjectileSkill");
    ContentLoader::RegisterType<DotRangeSkill>("DotRangeSkill");
    ContentLoader::RegisterType<DotFixedRangeSkill>("DotFixedRangeSkill");
    ContentLoader::RegisterType<TargetHealSkill>("TargetHealSkill");
    ContentLoader::RegisterType<AreaHealSkill>("AreaHealSkill");
    ContentLoader::RegisterType<TargetBuffSkill>("TargetBuffSkill");
    ContentLoader::RegisterType<AreaBuffSkill>("AreaBuffSkill");
    ContentLoader::RegisterType<BlinkSkill>("BlinkSkill");
    ContentLoader::RegisterType<FixedHealSkill>("FixedHealSkill");
    ContentLoader::RegisterType<CallingPartySkill>("CallingPartySkill");
    ContentLoader::RegisterType<GateSkill>("GateSkill");

    // Components have a registry of their own, so a new skill with its own effect component needs
    // two entries: the skill above and the effect here.
    engine::ComponentRegistry& components = engine::ComponentRegistry::Global();
    components.Register<ProjectileSkillEffect>("ProjectileSkillEffect");
    components.Register<DotRangeSkillEffect>("DotRangeSkillEffect");
    components.Register<DotFixedRangeSkillEffect>("DotFixedRangeSkillEffect");
    components.Register<FixedHealSkillEffect>("FixedHealSkillEffect");
    components.Register<GateSkillEffect>("GateSkillEffect");
    components.Register<AggroArea>("AggroArea");
    components.Register<SafeZone>("SafeZone");
    components.Register<Portal>("Portal");
    components.Register<Teleporter>("Teleporter");
    // The name is spelled as the class is, with a small first letter; templates have to match it.
    components.Register<tileDamageAndHeal>("tileDamageAndHeal");
    components.Register<ItemDrop>("ItemDrop");
    components.Register<PlayerChat>("PlayerChat");
}
