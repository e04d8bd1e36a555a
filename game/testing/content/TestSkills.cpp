/*
 * Makes the test skills loadable by type name and gives the buff one its effect.
 */
#include "game/testing/content/TestSkills.h"

#include "game/actors/base/EntityBase.h"
#include "game/content/Buff.h"
#include "game/content/ContentLoader.h"

void RegisterTestSkillTypes() {
    ContentLoader::RegisterType<TestDamageSkill>("TestDamageSkill");
    ContentLoader::RegisterType<TestHealSkill>("TestHealSkill");
    ContentLoader::RegisterType<TestBuffSkill>("TestBuffSkill");
}

void TestBuffSkill::Apply(EntityBase& caster, int32_t skillLevel, const std::array<int32_t, 9>& advances) const {
    EntityBase* target = caster.target() ? caster.target() : &caster;
    // The last three advances, 6 to 8, go into the buff; TestDamageSkill records number 4 instead.
    target->AddOrRefreshBuff(Buff(*this, skillLevel, 0.0f, advances[6], advances[7], advances[8]));
}
