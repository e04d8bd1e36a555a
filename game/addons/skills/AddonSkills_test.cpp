/*
 * Tests the add-on skills and skill books in a combat world, using a content root of their own.
 * The fixture's helpers load definitions, make item slots, write skill records and place actors
 * that can navigate. The tests then call the definitions directly, through Apply, Use or ToolTip,
 * and read the results from the actors' slots, health, skill records, shown texts and sent
 * messages. Two tests call Entity's target search and recoil instead, without going through a
 * skill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavTestLayouts.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/addons/skills/VOK_DamageSkill.h"
#include "game/addons/skills/VOK_ItemSkillLearn.h"
#include "game/addons/skills/VOK_ItemSkillReset.h"
#include "game/addons/skills/VOK_SkillAreaRevive.h"
#include "game/content/ContentLoader.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"
#include "game/content/Skill.h"
#include "game/testing/actors/CombatWorld.h"

namespace {

// The add-ons' own small content root: a bow that needs arrows, a dagger
// that needs nothing, two skills and three books.
class AddonSkills : public CombatWorld {
public:
    // The base SetUp runs first, and the root is set after it so that the add-ons' content is the
    // one in force when a test starts.
    void SetUp() override {
        CombatWorld::SetUp();
        ContentLoader::SetRoot(engine::testing::SourceTree::Path("game/testing/content/Addons/Resources"));
        // The class templates the books name.
        engine::ComponentRegistry::Global().Register<TestPlayer>("TestPlayer");
    }
    template <class T>
    static const T& Definition(const std::string& path) {
        // The result is dereferenced without a check, so the path must name an existing asset of
        // type T.
        return *ContentLoader::LoadPath<T>(path);
    }
    static ItemSlot Slot(const std::string& item, int32_t amount = 1) {
        ItemSlot slot;
        // An empty name yields a default slot, which lets the equipment lists below leave places
        // unfilled.
        if (item.empty()) return slot;
        slot.item = Item(Definition<ScriptableItem>("Designs/Datas/Items/" + item));
        slot.amount = amount;
        return slot;
    }
    static const VOK_DamageSkill& Volley() { return Definition<VOK_DamageSkill>("Skills/Volley"); }
    static const VOK_SkillAreaRevive& Rebirth() { return Definition<VOK_SkillAreaRevive>("Skills/Rebirth"); }
    // Adds a record at the given level; level 0 stands for a skill the actor has on record but has
    // not learned.
    static void Record(Entity& entity, const ScriptableSkill& skill, int32_t level) {
        Skill record(skill);
        record.level = level;
        entity.skills.Add(record);
    }
    // An actor with a navigation agent on the wall layout's open top.
    TestEntity& Walker(const std::string& name, engine::Vector2 at) {
        // The navigation is built on the first call only; later actors in the same test share it.
        if (!built) engine::nav::SceneNavigation::Of(world.scene).Build(engine::nav::testing::WallLayout());
        built = true;
        engine::GameObject& object = world.scene.CreateObject(name);
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<engine::physics::BoxCollider2D>();
        object.AddComponent<NavMeshAgent2D>();
        TestEntity& actor = object.AddComponent<TestEntity>();
        actor._healthMax = {100, 0};
        actor._health = 100;
        server.Spawn(object);
        return actor;
    }
    // Belongs to the fixture, so each test starts with false and a new world.
    bool built = false;
};

// Covers the weapon and ammunition check together with the spending, since both must find arrows
// wherever they are equipped.
TEST_F(AddonSkills, EachCastTakesOneArrowFromAnySlotAndWithoutArrowsOrAWeaponItCannotBeCast) {
    struct Case {
        const char* name;
        std::vector<std::string> equipment;
        bool canCast;
        // Also the index whose amount is checked after casting.
        int32_t arrowSlot;  // -1: none to count
    };
    const Case cases[] = {
        {"arrows in slot 0, the bow after them", {"Arrow", "", "LongBow", "", "", ""}, true, 0},
        {"arrows in the last slot", {"LongBow", "", "", "", "", "Arrow"}, true, 5},
        {"a bow without arrows", {"LongBow", "", "", "", "", ""}, false, -1},
        {"arrows without a weapon", {"Arrow", "", "", "", "", ""}, false, 0},
        {"a dagger needs no ammunition", {"Dagger", "", "", "", "", ""}, true, -1},
        {"nothing", {"", "", "", "", "", ""}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer& archer = Spawn<TestPlayer>("Archer", {0, 0});
        // Arrows come as a stack of ten, anything else as a single item.
        for (const std::string& item : c.equipment) archer.equipment.Add(Slot(item, item == "Arrow" ? 10 : 1));
        EXPECT_EQ(Volley().CheckSelf(archer, 1, 40, 40), c.canCast);
        // The static check must agree with CheckSelf in each case, so here the weapon and
        // ammunition alone decide whether the cast is allowed.
        EXPECT_EQ(VOK_DamageSkill::HasRequiredWeaponAndAmmo(archer), c.canCast);
        // Only the two cases that can cast and have arrows go on; the dagger stops here because it
        // has nothing to count.
        if (!c.canCast || c.arrowSlot == -1) continue;
        // Remembered before the casts, because spending arrows must leave the slot's changed flag
        // as it was.
        const bool changed = archer.equipment[static_cast<size_t>(c.arrowSlot)].changed;
        Volley().Apply(archer, 1, {});
        Volley().Apply(archer, 1, {});
        // Two casts at one arrow each take the stack from 10 to 8.
        EXPECT_EQ(archer.equipment[static_cast<size_t>(c.arrowSlot)].amount, 8);
        EXPECT_EQ(archer.equipment[static_cast<size_t>(c.arrowSlot)].changed, changed);
        // Apply stores the caster on the definition itself, so this relies on Volley() returning
        // the same object on each call.
        EXPECT_EQ(Volley()._caster, &archer);
    }
}

// Compares the whole text, so the order, the line breaks and the number formats are fixed: whole
// percent for the chance, one decimal for the seconds.
TEST_F(AddonSkills, TheTooltipShowsTheDamageTheStunChanceTheStunTimesTheWeaponsAndTheAmmunition) {
    // 12.5 % rounds to the even 12.
    EXPECT_EQ(Volley().ToolTip(2, false),
              "45 12% 1.0-2.5s\nAllowed Weapon(s): \n* LongBow\nRequired Ammunition: \nArrow[x3]\n");
}

TEST_F(AddonSkills, TheAreaReviveRaisesTheDeadOfThePartyAndLeavesTheLivingAndStrangers) {
    TestPlayer& priest = Spawn<TestPlayer>("Priest", {0, 0}, 500);
    // This is the figure the revived health is worked out from; with a maximum of 500, the result
    // of 101 stays well below the limit.
    priest._magicalDamage = {200, 0};
    TestPlayer& fallen = Spawn<TestPlayer>("Fallen", {2, 1}, 500);
    TestPlayer& slain = Spawn<TestPlayer>("Slain", {-3, -2}, 500);
    TestPlayer& standing = Spawn<TestPlayer>("Standing", {1, -1}, 500);
    TestPlayer& stranger = Spawn<TestPlayer>("Stranger", {-1, 2}, 500);
    Party party;
    party.partyId = 7;
    party.members = std::vector<std::string>{"Priest", "Fallen", "Slain", "Standing"};
    for (TestPlayer* member : {&priest, &fallen, &slain, &standing}) member->party = party;
    // The stranger is dead and within the same few units as the others, so only the missing party
    // membership can keep it from being raised.
    for (TestPlayer* dead : {&fallen, &slain, &stranger}) {
        dead->_health = 0;
        dead->_state = "DEAD";
    }
    // Below the maximum on purpose: any healing of a living member would show as a change from 50.
    standing._health = 50;

    Rebirth().Apply(priest, 1, {});
    for (TestPlayer* raised : {&fallen, &slain}) {
        EXPECT_EQ(raised->health(), 1 + 100) << raised->Name();  // 0.5 x magicalAtk 200
        EXPECT_EQ(raised->state(), "IDLE") << raised->Name();
    }
    EXPECT_EQ(standing.health(), 50);
    EXPECT_EQ(stranger.health(), 0);
    EXPECT_EQ(stranger.state(), "DEAD");
    ASSERT_FALSE(priest.sent.empty());
    // The effect message comes first in what the priest sent, ahead of whatever the revives add.
    EXPECT_EQ(priest.sent.front(),
              (std::pair<std::string, std::string>{"RpcSpawnEffect", "Priest Rebirth stay (0,0)"}));
    // The priest has been given no target in this test, and the check must pass all the same.
    EXPECT_TRUE(Rebirth().CheckTarget(priest));
}

// Calls the search directly and revives nobody. The range counts to the collider's edge: the box
// at (6, 6) has its nearest corner at (5.5, 5.5), about 7.8 from the origin and inside 10, while
// (9.5, 5.5) is about 11 away.
TEST_F(AddonSkills, AnotherCastersReviveFindsEveryDeadActorInItsCircleOnce) {
    TestEntity& shaman = Spawn("Shaman", {0, 0}, 500);
    shaman._magicalDamage = {10, 0};
    TestEntity& near = Spawn("Near", {6, 6}, 500);  // its body 7.8 away
    TestEntity& far = Spawn("Far", {10, 6}, 500);   // its body 11 away
    TestEntity& alive = Spawn("Alive", {1, 0}, 500);
    // A second collider of the same actor, on a child object.
    engine::GameObject& limb = world.scene.CreateObject("Limb", &near.GetGameObject());
    // Now two colliders in the circle lead to the same actor, which must still be listed once.
    limb.AddComponent<engine::physics::BoxCollider2D>();
    for (TestEntity* dead : {&near, &far}) {
        dead->_health = 0;
        dead->_state = "DEAD";
    }
    // Everybody not of its own side: every other actor.
    const std::vector<Entity*> found =
        shaman.VOK_GetCorrectedTargetsInSphere(shaman.GetTransform(), 10.0f, true, false, false, false, false, true);
    // Comparing the whole list also shows that the living actor, the shaman itself and the one out
    // of range are left out.
    EXPECT_EQ(found, std::vector<Entity*>{&near});
    EXPECT_EQ(alive.health(), 500);
    EXPECT_EQ(far.state(), "DEAD");
}

// Learning needs both a listed template and a record at level 0. Each refusal below breaks one of
// these conditions and must leave level and amount alone.
TEST_F(AddonSkills, ALearningBookTeachesOnceAndRefusesWhatTheCharacterCannotLearnKeepingTheBook) {
    TestPlayer& pupil = Spawn<TestPlayer>("Pupil", {0, 0});
    pupil.skillTemplates = {&Volley(), &Rebirth()};
    Record(pupil, Volley(), 0);  // no record of Rebirth
    pupil.inventory.Add(Slot("VolleyBook", 2));
    pupil.inventory.Add(Slot("RebirthBook", 2));

    const auto& volleyBook = Definition<VOK_ItemSkillLearn>("Designs/Datas/Items/VolleyBook");
    volleyBook.Use(pupil, 0);
    EXPECT_EQ(pupil.skills[0].level, 1);
    EXPECT_TRUE(pupil.skills[0].dbChange);
    // Success costs one of the two books; the second is left for the repeated use.
    EXPECT_EQ(pupil.inventory[0].amount, 1);
    // Already learned: refused, and the book stays.
    volleyBook.Use(pupil, 0);
    EXPECT_EQ(pupil.skills[0].level, 1);
    EXPECT_EQ(pupil.inventory[0].amount, 1);
    // No record of the skill: refused rather than used up for nothing.
    Definition<VOK_ItemSkillLearn>("Designs/Datas/Items/RebirthBook").Use(pupil, 1);
    EXPECT_EQ(pupil.inventory[1].amount, 2);
    // One text per use, in order: the success first, then the two refusals.
    EXPECT_EQ(pupil.shownTexts,
              (std::vector<std::string>{" 스킬을 배웠습니다.", "배울수없는 스킬입니다.", "배울수없는 스킬입니다."}));

    // A skill its class does not list.
    TestPlayer& other = Spawn<TestPlayer>("Other", {1, 0});
    other.skillTemplates = {&Rebirth()};
    // The record is there this time, so only the class's template list can cause the refusal.
    Record(other, Volley(), 0);
    other.inventory.Add(Slot("VolleyBook", 1));
    volleyBook.Use(other, 0);
    EXPECT_EQ(other.skills[0].level, 0);
    EXPECT_EQ(other.inventory[0].amount, 1);
    EXPECT_EQ(other.shownTexts, std::vector<std::string>{"배울수없는 스킬입니다."});
}

// Both pupils have the template and the record, so the class name alone decides: the Archer
// reaches level 1 and uses up the book, the Priest keeps both as they were.
TEST_F(AddonSkills, ABookForSomeClassesTeachesOnlyThose) {
    for (const char* className : {"Archer", "Priest"}) {
        TestPlayer& pupil = Spawn<TestPlayer>("Pupil", {0, 0});
        pupil.className = className;
        pupil.skillTemplates = {&Volley()};
        Record(pupil, Volley(), 0);
        pupil.inventory.Add(Slot("ArcherBook", 1));
        Definition<VOK_ItemSkillLearn>("Designs/Datas/Items/ArcherBook").Use(pupil, 0);
        const bool archer = std::string(className) == "Archer";
        EXPECT_EQ(pupil.skills[0].level, archer ? 1 : 0) << className;
        EXPECT_EQ(pupil.inventory[0].amount, archer ? 0 : 1) << className;
    }
}

// Each level given back refunds its own number times a rate per skill. Rebirth falls from 4 to 1,
// so levels 4, 3 and 2 count: 9 x 8 = 72. Volley falls to 0, so level 1 counts as well: 6 x 15 =
// 90.
TEST_F(AddonSkills, AResetRefundsWhatTheUpgradesCostAndKeepsAStartingSkillAtLevelOne) {
    TestPlayer& pupil = Spawn<TestPlayer>("Pupil", {0, 0});
    Record(pupil, Rebirth(), 4);  // requiredLevel 1005: (4 + 3 + 2) x 8
    Record(pupil, Volley(), 3);   // requiredLevel 12: (3 + 2 + 1) x 15
    // Starts above zero to show that the refund is added to the experience already there: 10 + 162
    // = 172.
    pupil._skillExperience = 10;
    pupil.inventory.Add(Slot("ResetBook", 1));
    Definition<VOK_ItemSkillReset>("Designs/Datas/Items/ResetBook").Use(pupil, 0);
    EXPECT_EQ(pupil.skills[0].level, 1);
    EXPECT_EQ(pupil.skills[1].level, 0);
    EXPECT_TRUE(pupil.skills[1].dbChange);
    EXPECT_EQ(pupil.skillExperience(), 10 + 72 + 90);
    EXPECT_EQ(pupil.inventory[0].amount, 0);
    EXPECT_EQ(pupil.shownTexts, std::vector<std::string>{"스킬이 리셋됩니다."});
}

// A positive distance moves the victim away from the caster, a negative one towards it. The push
// of 2.5 takes three whole steps, from x 10 to 13, while the pull of -3 takes two, from 15 to 13.
TEST_F(AddonSkills, ARecoilPushesInOneUnitStepsAndPullsOnlyFromFartherThanFive) {
    struct Case {
        const char* name;
        float victimX;
        float distance;
        int steps;
        float endX;
    };
    // The caster stands at (5, 17).
    for (const Case& c : {Case{"a push of 2.5", 10, 2.5f, 3, 13}, Case{"a pull of -3 from 10 units", 15, -3.0f, 2, 13},
                          Case{"a pull of -3 from 4 units", 9, -3.0f, 0, 9}, Case{"no distance", 10, 0.0f, 0, 10}}) {
        SCOPED_TRACE(c.name);
        // Each case makes a new pair, so the victim starts from its own x and not from where the
        // last recoil ended.
        TestEntity& caster = Walker("Caster", {5, 17});
        TestEntity& victim = Walker("Victim", {c.victimX, 17});
        int warps = 0;
        // The agent reports each warp, so the counter tells single steps from one long jump to the
        // same end point.
        victim.agent->onWarped = [&warps] { ++warps; };
        victim.VOK_Recoil(caster, c.distance);
        EXPECT_EQ(warps, c.steps);
        EXPECT_NEAR(victim.GetTransform().Position().x, c.endX, 1e-4f);
        // The pair stands on one horizontal line, so the recoil must leave y unchanged.
        EXPECT_NEAR(victim.GetTransform().Position().y, 17.0f, 1e-4f);
    }
}

}  // namespace
