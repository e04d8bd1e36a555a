/*
 * Applies skills loaded from test content and checks the calls the caster recorded, the effect
 * objects in the scene and the buffs or health left on the actors. A typical test places a caster
 * with fixed stats and other actors around it, runs Apply at level 1 and compares the results
 * exactly. Random values must be queued before the cast that draws them; the tests with damage
 * hits queue at least two per hit. Loops reuse one scene without removing earlier actors, so the
 * checks in a pass read the actors spawned in that pass.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/testing/ScriptedRandom.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/effects/DotFixedRangeSkillEffect.h"
#include "game/actors/effects/DotRangeSkillEffect.h"
#include "game/actors/effects/GateSkillEffect.h"
#include "game/actors/effects/ProjectileSkillEffect.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/CombatWorld.h"

namespace {

using Advances = std::array<int32_t, 9>;
// Zero points leave the advance factors at 1, so the amounts are just multiplier times attack, cut
// to an integer.
constexpr Advances None{};
// Tanker_Str 10, DPS_Str 20, DPS_Dex 30, DPS_Wis 40, Healer_Str 50, Healer_Wis 60.
constexpr Advances Some{10, 0, 0, 20, 30, 40, 50, 0, 60};

// Adds skill lookup, a caster with known stats and a scene search to the combat world, so that
// expected amounts can be worked out by hand.
class SkillTypes : public CombatWorld {
public:
    // Throws with the skill's name when the asset is not found, so a wrong name fails the test
    // readably instead of passing a null reference on.
    static const ScriptableSkill& Type(const std::string& name) {
        const auto* found = ContentLoader::LoadPath<ScriptableSkill>("Skills/Types/" + name);
        if (!found) throw std::logic_error("no test skill " + name);
        return *found;
    }

    // A caster with attacks 333 and 77, health 1000 and mana 500.
    TestPlayer& Caster(engine::Vector2 at = {0, 0}) {
        // Health and mana matter beyond survival: they scale the second factor of each pair. With
        // 1000 health, 20 DPS_Str points give 1 + 20 x 1000 / 100000 = 1.2.
        TestPlayer& caster = Spawn<TestPlayer>("Caster", at, 1000);
        caster.entityCombatRules = true;
        caster._mana = 500;
        caster._pysicalDamage = {333, 0};
        caster._magicalDamage = {77, 0};
        return caster;
    }

    // Returns what the whole scene holds at the time of the call, including objects from earlier
    // casts, so a test that counts must clear leftovers first.
    template <class T>
    std::vector<T*> Spawned() {
        return world.scene.FindObjectsOfType<T>();
    }
};

TEST_F(SkillTypes, TheDamageAmountsFollowTheirFamilyOfAdvanceFactorsInSinglePrecision) {
    struct Case {
        const char* skill;
        Advances advances;
        std::string damage;
    };
    // With points the physical factors are 1 + 10/100 = 1.1 and 1.2, so a multiplier of 1.5 gives
    // 333 x 1.1 x 1.5 x 1.2 = 659.34, cut to 659. The magical ones are 1.3 and 1 + 40 x 500 /
    // 100000 = 1.2, so 77 x 1.3 x 0.7 x 1.2 = 84.08 becomes 84. Without points the same
    // multipliers give 499.5 and 53.9, cut to 499 and 53.
    for (const Case& c : {Case{"Bolt", Some, "Wolf Bolt 659 84 0 2"}, Case{"Bolt", None, "Wolf Bolt 499 53 0 2"}}) {
        SCOPED_TRACE(c.skill);
        engine::testing::ScriptedRandomScope random;
        random->QueueValue(0.9f).QueueValue(0.9f);
        TestPlayer& caster = Caster();
        TestEntity& wolf = Spawn("Wolf", {1, 0}, 100000);
        caster.SetTarget(&wolf);
        Type(c.skill).Apply(caster, 1, c.advances);
        EXPECT_EQ(caster.SentOf("DealDamageAt"), std::vector<std::string>{c.damage});
    }

    // The over-time family lands on the effect object: P x ((1 + 10/1000) x (1 + 20 x 1000/1e6)).
    TestPlayer& caster = Caster();
    TestEntity& wolf = Spawn("Wolf", {3, 0});
    caster.SetTarget(&wolf);
    Type("Miasma").Apply(caster, 1, Some);
    auto clouds = Spawned<DotRangeSkillEffect>();
    ASSERT_EQ(clouds.size(), 1u);
    // The effect receives a scaled multiplier, not an amount: 1.5 x 1.01 x 1.02 = 1.5453, with no
    // attack value in it. The magical one is 0.7 x 1.03 x 1.02 = 0.73542.
    EXPECT_FLOAT_EQ(clouds[0]->physicalDamage, 1.54530001f);
    EXPECT_FLOAT_EQ(clouds[0]->magicalDamage, 0.735419929f);
    EXPECT_FLOAT_EQ(clouds[0]->DotRange, 2.0f);

    // The healing area takes the healer points in place of the DPS ones.
    Type("Sanctuary").Apply(caster, 1, {0, 0, 0, 500, 0, 500, 0, 0, 0});
    // The 500 points sit in the DPS strength and wisdom slots. Were they used for a heal, the
    // strength factor would be 1 + 500 x 1000 / 1000000 = 1.5 and the multiplier would rise from
    // 1.5 to 2.25.
    auto fields = Spawned<DotFixedRangeSkillEffect>();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_FLOAT_EQ(fields[0]->physicalDamage, 1.5f);
    EXPECT_TRUE(fields[0]->isHeal);
    // Ahead of the caster by half the cast range.
    EXPECT_EQ(fields[0]->GetTransform().Position().XY(), (engine::Vector2{-1.0f, 0.0f}));
}

// The drain is worked out from the nominal damage, 499 + 53 = 552, and half of that is 276. The
// mana share stays 0 because only the health bonus is set.
TEST_F(SkillTypes, TheTargetDamageSkillDrainsBeforeItsDamageAndOnlyWithABonus) {
    for (float bonus : {0.5f, 0.0f}) {
        SCOPED_TRACE(bonus);
        engine::testing::ScriptedRandomScope random;
        random->QueueValue(0.9f).QueueValue(0.9f);
        TestPlayer& caster = Caster();
        caster.healthDrainValue = bonus;
        TestEntity& wolf = Spawn("Wolf", {1, 0});
        wolf.invincible = true;  // the drain does not depend on the damage
        caster.SetTarget(&wolf);
        Type("Bolt").Apply(caster, 1, None);
        std::vector<std::string> calls;
        // Both kinds of call are picked from the one recorded list, because SentOf takes a single
        // call name and would lose the order between drain and damage.
        for (const auto& [call, text] : caster.sent)
            if (call == "DealDamageAt" || call == "AddHpMpAt") calls.push_back(call + " " + text);
        if (bonus > 0.0f)
            EXPECT_EQ(calls,
                      (std::vector<std::string>{"AddHpMpAt Caster  276 0 2", "DealDamageAt Wolf Bolt 499 53 0 2"}));
        else
            EXPECT_EQ(calls, (std::vector<std::string>{"DealDamageAt Wolf Bolt 499 53 0 2"}));
    }
}

// The target stands 6 units away while the victim stands at 1, so a hit on Near and none on Far
// shows that the centre is the caster and not the target.
TEST_F(SkillTypes, AnAreaCentredOnItsCasterHitsAroundTheCasterAndNamesIt) {
    engine::testing::ScriptedRandomScope random;
    random->QueueValue(0.9f).QueueValue(0.9f);
    TestPlayer& caster = Caster();
    TestEntity& near = Spawn("Near", {1, 0});
    TestEntity& far = Spawn("Far", {6, 0});
    caster.SetTarget(&far);
    Type("Quake").Apply(caster, 1, None);
    EXPECT_EQ(caster.SentOf("DealDamageAt"), std::vector<std::string>{"Near Quake 333 0 0 1"});
    // To its own client, and again as a player in its own square.
    EXPECT_EQ(caster.SentOf("TargetSpawnEffect"), std::vector<std::string>(2, "Caster Quake stay (0,0)"));
    EXPECT_EQ(far.health(), 1000);
    (void)near;
}

// Equal x values take the right-hand branch, since only a caster strictly to the right of its
// target faces left. Half the range of 3 puts the centre at 1.5, and the wolf at y 5 lies outside
// the square.
TEST_F(SkillTypes, ASlashAtTheTargetsVeryXFacesRight) {
    TestPlayer& caster = Caster();
    TestEntity& wolf = Spawn("Wolf", {0, 5});
    caster.SetTarget(&wolf);
    Type("Slash").Apply(caster, 1, None);
    EXPECT_EQ(caster.SentOf("RpcSpawnEffect"), std::vector<std::string>{"- Slash stay (1.5,0)"});
    // An empty square makes no damage call and no drain call.
    EXPECT_TRUE(caster.SentOf("DealDamageAt").empty());
    EXPECT_TRUE(caster.SentOf("AddHpMpAt").empty());
}

// The limit is compared with the health left after the hit. Both victims start 333 above their
// mark, so a hit of 333 leaves Light at 9999999, which is pulled, and Heavy at 10000000, which is
// not.
TEST_F(SkillTypes, GravityPullsVictimsOfAtMost9999999Health) {
    engine::testing::ScriptedRandomScope random;
    // Four values cover two victims at two values per hit.
    for (int i = 0; i < 4; ++i) random->QueueValue(0.9f);
    TestPlayer& caster = Caster();
    Spawn("Light", {1, 0}, 10000000)._health = 9999999 + 333;
    Spawn("Heavy", {-1, 0}, 20000000)._health = 10000000 + 333;
    Type("Gravity").Apply(caster, 1, None);
    EXPECT_EQ(caster.SentOf("RpcSkillWarp"), std::vector<std::string>{"Light (0,0)"});
}

// The wolf stands at the origin together with the caster, so a missing ground point that was
// treated as (0,0) would show up here as a hit.
TEST_F(SkillTypes, AGroundAreaWithoutItsGroundPointDoesNothing) {
    TestPlayer& caster = Caster();
    Spawn("Wolf", {0, 0});
    Type("Meteor").Apply(caster, 1, None);
    EXPECT_TRUE(caster.sent.empty());
}

// The step is 360 divided by the count in whole degrees. For 7 shots that is 51 rather than 51.43,
// so the last one stands at 6 x 51 = 306 and the remaining gap is 54.
TEST_F(SkillTypes, ProjectilesSpreadEvenlyInIntegerDegrees) {
    struct Case {
        const char* skill;
        std::vector<float> angles;
    };
    for (const Case& c : {Case{"Volley3", {0, 120, 240}}, Case{"Volley7", {0, 51, 102, 153, 204, 255, 306}}}) {
        SCOPED_TRACE(c.skill);
        // Shots of the previous case are destroyed and the world stepped before the next cast, as
        // the list of angles below is built from every projectile in the scene.
        for (auto* old : Spawned<ProjectileSkillEffect>()) world.scene.Destroy(old->GetGameObject());
        world.Step();
        TestPlayer& caster = Caster();
        TestEntity& wolf = Spawn("Wolf", {0, 3});
        caster.SetTarget(&wolf);
        Type(c.skill).Apply(caster, 1, None);
        std::vector<float> angles;
        for (auto* shot : Spawned<ProjectileSkillEffect>()) {
            angles.push_back(shot->angleDist);
            EXPECT_EQ(shot->caster(), &caster);
            EXPECT_EQ(shot->target(), &wolf);
            EXPECT_FLOAT_EQ(shot->CastRange, 6.0f);
        }
        EXPECT_EQ(angles, c.angles);
    }
    // The first one is aimed at the target, the next turned by 51 degrees.
    auto shots = Spawned<ProjectileSkillEffect>();
    // The loop leaves the seven shots of the last case in the scene. The wolf is straight above
    // the caster, so the aim is 90 degrees and the second shot flies at 141.
    EXPECT_NEAR(shots[0]->moveVector().y, 1.0f, 1e-6f);
    EXPECT_NEAR(std::atan2(shots[1]->moveVector().y, shots[1]->moveVector().x), (90.0f + 51.0f) * 3.14159265f / 180.0f,
                1e-5f);
}

// Each skill kind reports its missing template with its own warning text and then stops without
// creating an object or making a damage call.
TEST_F(SkillTypes, AMissingEffectTemplateIsLoggedAndDealsNothing) {
    struct Case {
        const char* skill;
        const char* warning;
    };
    for (const Case& c :
         {Case{"NoArrow", "NoArrow: missing projectile"}, Case{"NoCloud", "NoCloud: missing dot Effect"},
          Case{"NoField", "NoField: missing dot Fixed Effect"},
          Case{"NoHealField", "NoHealField: missing Fixed HealSkill"}}) {
        SCOPED_TRACE(c.skill);
        engine::LogCapture log;
        TestPlayer& caster = Caster();
        TestEntity& wolf = Spawn("Wolf", {0, 3});
        caster.SetTarget(&wolf);
        // Counted after the caster and the wolf are placed, so that only objects made by the cast
        // could change it.
        size_t objects = world.scene.ObjectCount();
        Type(c.skill).Apply(caster, 1, None);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        EXPECT_EQ(world.scene.ObjectCount(), objects);
        EXPECT_TRUE(caster.SentOf("DealDamageAt").empty());
    }
}

TEST_F(SkillTypes, TheBufferCutsTheSixtyFirstCollider) {
    engine::testing::ScriptedRandomScope random;
    // Enough for 60 hits at two values each, one hit more than the test expects.
    for (int i = 0; i < 120; ++i) random->QueueValue(0.9f);
    TestPlayer& caster = Caster();
    caster.SetTarget(nullptr);
    // 61 wolves and the caster make 62 colliders in the area.
    for (int i = 0; i < 61; ++i) Spawn("Wolf" + std::to_string(i), {0.5f, 0.5f});
    // The caster's own collider is the first reported.
    Type("Gravity").Apply(caster, 1, None);
    // The buffer takes 60 colliders. One slot goes to the caster, which is not hit, leaving 59
    // wolves damaged and two cut off.
    EXPECT_EQ(caster.SentOf("DealDamageAt").size(), 59u);
}

// Both amounts scale with the caster's own health and mana, so the health set to 500 here enters
// the factor: 1 + 50 x 500 / 100000 = 1.25. The receiver's health of 10 has no part in it.
TEST_F(SkillTypes, TheHealAreaSendsNoSpawnTargetWhenItFollowsAndHealsOnlyItsKind) {
    TestPlayer& caster = Caster();
    caster._health = 500;
    TestPlayer& ally = Spawn<TestPlayer>("Ally", {1, 0}, 1000);
    ally._health = 10;
    TestEntity& wolf = Spawn("Wolf", {1, 1});
    wolf._health = 10;
    Type("Mend").Apply(caster, 1, {0, 0, 0, 0, 0, 0, 50, 0, 60});
    // h = 1 + 50 x 500 / 1e5, m = 1 + 60 x 500 / 1e5: 208 and 25.
    EXPECT_EQ(caster.SentOf("AddHpMpAt"), (std::vector<std::string>{"Caster Mend 208 25 1", "Ally Mend 208 25 1"}));
    // The caster gets the effect twice, once for its own client and once as a player in the area,
    // while the ally gets it only once.
    EXPECT_EQ(caster.SentOf("TargetSpawnEffect"), std::vector<std::string>(2, "- Mend follow (0,0)"));
    EXPECT_EQ(ally.SentOf("TargetSpawnEffect"), std::vector<std::string>{"- Mend follow (0,0)"});
    // The wolf is inside the area as well, but it is not of the caster's kind and keeps its 10
    // health.
    EXPECT_EQ(wolf.health(), 10);
}

// Kind decides who receives the buff: players for Bless, the others for Curse. The dead actor is
// of the other kind, so it is the Curse pass that shows that life is tested too.
TEST_F(SkillTypes, AnAreaBuffGoesToItsOwnKindOrWithTargetCastToEveryOtherKind) {
    for (const char* skill : {"Bless", "Curse"}) {
        SCOPED_TRACE(skill);
        TestPlayer& caster = Caster();
        TestPlayer& ally = Spawn<TestPlayer>("Ally", {1, 0});
        TestEntity& wolf = Spawn("Wolf", {0, 1});
        TestEntity& dead = Spawn("Dead", {1, 1});
        dead._health = 0;
        Type(skill).Apply(caster, 1, None);
        bool own = std::string(skill) == "Bless";
        EXPECT_EQ(caster.buffs.Count(), own ? 1u : 0u);
        EXPECT_EQ(ally.buffs.Count(), own ? 1u : 0u);
        EXPECT_EQ(wolf.buffs.Count(), own ? 0u : 1u);
        EXPECT_EQ(dead.buffs.Count(), 0u);
    }
}

// A bonus of 1.0 would push the end time past 130 if it were applied. The second cast finds the
// buff already there, so the count of shown effects stays at 1.
TEST_F(SkillTypes, AFixedTimeBuffIgnoresTheSkillTimeBonusAndARefreshShowsNoNewEffect) {
    TestPlayer& caster = Caster();
    caster.addSkillTimeValue = 1.0f;
    Type("Guard").Apply(caster, 1, None);
    ASSERT_EQ(caster.buffs.Count(), 1u);
    EXPECT_DOUBLE_EQ(caster.buffs[0].buffTimeEnd, 130.0);
    EXPECT_EQ(caster.spawnClientBuffCalls.size(), 1u);
    Type("Guard").Apply(caster, 1, None);
    EXPECT_EQ(caster.buffs.Count(), 1u);
    EXPECT_EQ(caster.spawnClientBuffCalls.size(), 1u);
}

// The range test includes its limit: 3.0 blinks and 3.5 does not.
TEST_F(SkillTypes, ABlinkAtExactlyItsNearRangeStillBlinks) {
    for (float distance : {3.0f, 3.5f}) {
        SCOPED_TRACE(distance);
        engine::testing::ScriptedRandomScope random;
        // The point is queued only for the pass that blinks. A draw of 0.5 along x lands at 0.5 x
        // 3 = 1.5 from the caster.
        if (distance <= 3.0f) random->QueueInsideUnitCircle({0.5f, 0.0f});
        TestPlayer& caster = Caster();
        TestEntity& wolf = Spawn("Wolf", {distance, 0});
        caster.SetTarget(&wolf);
        Type("Blink").Apply(caster, 1, None);
        EXPECT_EQ(caster.SentOf("RpcSkillWarp"),
                  distance <= 3.0f ? std::vector<std::string>{"Caster (1.5,0)"} : std::vector<std::string>{});
    }
}

// Three casts in a row share the same actors, and the later checks depend on what the earlier
// casts recorded.
TEST_F(SkillTypes, CallingThePartyBringsFarMembersOnlyAndNotFromPvp) {
    TestPlayer& caster = Caster();
    TestPlayer& near = Spawn<TestPlayer>("Near", {3, 0});
    TestPlayer& far = Spawn<TestPlayer>("Far", {8, 0});
    auto& online = ActorWorld::Of(world.scene).onlinePlayers;
    online = {{"Caster", &caster}, {"Near", &near}, {"Far", &far}};
    Party party;
    party.partyId = 7;
    // Offline is listed as a member but has no entry among the online players, so the call has to
    // pass over it.
    party.members = std::vector<std::string>{"Caster", "Near", "Far", "Offline"};
    caster.party = party;

    Type("Call").Apply(caster, 1, None);
    EXPECT_TRUE(near.shownTexts.empty());
    EXPECT_TRUE(near.SentOf("RpcSkillWarp").empty());
    EXPECT_EQ(far.SentOf("RpcSkillWarp"), std::vector<std::string>{"Far (0,0)"});
    EXPECT_EQ(far.shownTexts, std::vector<std::string>{"Caster의 힘으로 소환되었습니다."});

    caster.PVPUser = true;
    Type("Call").Apply(caster, 1, None);
    EXPECT_EQ(caster.shownTexts, std::vector<std::string>{"차원의 간섭으로 실패했습니다."});
    // Still the one warp of the first cast, so the refused cast moved nobody.
    EXPECT_EQ(far.SentOf("RpcSkillWarp").size(), 1u);

    caster.party = Party();
    // PVPUser is still set here, yet the message is the one about needing party members, so the
    // party is tested before the PvP state.
    Type("Call").Apply(caster, 1, None);
    EXPECT_EQ(caster.shownTexts.back(), "파티원이 있어야 사용가능한 스킬입니다.");
}

// The draw runs over the other members only. With two members one candidate is left, so the call
// is Range(0,1), whose upper bound is exclusive, and it can only give 0.
TEST_F(SkillTypes, ATwoMemberGateLeadsToTheOtherMember) {
    engine::testing::ScriptedRandomScope random;
    random->QueueRangeInt(0);
    TestPlayer& caster = Caster();
    TestPlayer& other = Spawn<TestPlayer>("Other", {9, 9});
    ActorWorld::Of(world.scene).onlinePlayers = {{"Caster", &caster}, {"Other", &other}};
    Party party;
    party.partyId = 3;
    party.members = std::vector<std::string>{"Caster", "Other"};
    caster.party = party;
    Type("Gate").Apply(caster, 1, None);
    EXPECT_EQ(random->Calls(), std::vector<std::string>{"Range(0,1)"});
    auto gates = Spawned<GateSkillEffect>();
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]->TargetGatePos, (engine::Vector2{9, 9}));
    EXPECT_FLOAT_EQ(gates[0]->GateLife, 10.0f);
    // Ahead of the caster by half the cast range.
    EXPECT_EQ(gates[0]->GetTransform().Position().XY(), (engine::Vector2{-1, 0}));
}

}  // namespace
