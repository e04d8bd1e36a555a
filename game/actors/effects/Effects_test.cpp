/*
 * Exercises the skill effects in a simulated world, stepping time by hand and comparing the exact
 * calls recorded on the caster. The Effects fixture runs on one server scene and counts fixed
 * steps; EffectsNet adds two clients to check what each of them gets to see. Random rolls are
 * queued in advance wherever a hit is expected, so damage is predictable. Effects are made either
 * by applying a skill type or by Place, which fills a template directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Template.h"
#include "engine/testing/ScriptedRandom.h"
#include "game/actors/effects/DotFixedRangeSkillEffect.h"
#include "game/actors/effects/DotRangeSkillEffect.h"
#include "game/actors/effects/FixedHealSkillEffect.h"
#include "game/actors/effects/GateSkillEffect.h"
#include "game/actors/effects/ProjectileSkillEffect.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingDamageEffectController.h"

namespace {

// A component that only listens for messages.
class MessageProbe : public engine::Component {};

constexpr std::array<int32_t, 9> None{};

const ScriptableSkill& Type(const std::string& name) {
    return *ContentLoader::LoadPath<ScriptableSkill>("Skills/Types/" + name);
}

// Effect objects on the fixed step: every frame of 0.1 s is one step. A new
// object starts in the frame after it was made, and its own steps count from
// the frame after that (Started).
class Effects : public CombatWorld {
public:
    // Attack values of 10 physical and 0 magical keep the expected strings easy to derive: a
    // factor of 1 gives "10 0" and a factor of 2 gives "20 0".
    TestPlayer& Caster(engine::Vector2 at = {0, 0}) {
        TestPlayer& caster = Spawn<TestPlayer>("Caster", at, 1000);
        caster.entityCombatRules = true;
        caster._pysicalDamage = {10, 0};
        caster._magicalDamage = {0, 0};
        return caster;
    }

    // A template's effect, filled by the test, spawned on the server.
    template <class T>
    T& Place(const std::string& path, engine::Vector2 at, Entity& caster, const std::function<void(T&)>& fill) {
        const auto* effect = ContentLoader::LoadPath<engine::Template>(path);
        engine::GameObject& object = world.scene.Instantiate(*effect, {at.x, at.y, 0.0f}, {});
        object.SetTemplatePath(path);
        T& made = *object.GetComponent<T>();
        // Caster and fields must be set before the spawn, because the start handlers read them,
        // for instance decayTime for the decay timer. Started then uses up the start frame, so the
        // caller's next step is the effect's first.
        made.SetCaster(&caster);
        fill(made);
        server.Spawn(object);
        Started();
        return made;
    }

    void Started() { world.Step(); }

    // Steps until the effect is ended or gone (bounded); the step it ended at, or 0.
    int StepsUntilEnded(SkillEffect& effect, int most) {
        // A step may destroy the effect, which would leave the reference dangling. The handle
        // tests false in that case and is checked before Ended is called.
        engine::Handle<SkillEffect> alive(effect);
        for (int step = 1; step <= most; ++step) {
            world.Step();
            if (!alive || alive->Ended()) return step;
        }
        return 0;
    }
};

TEST_F(Effects, AProjectileIsLeashedToTenFromItsCasterWhateverItsRange) {
    TestPlayer& caster = Caster();
    // The target is far beyond the leash, so the shot must end by distance and not by a hit.
    TestEntity& far = Spawn("Far", {30, 1});
    caster.SetTarget(&far);
    Type("Arrow").Apply(caster, 1, None);
    Started();
    auto shots = world.scene.FindObjectsOfType<ProjectileSkillEffect>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->CastRange, 30.0f);
    // One unit a step from (0, 1): more than 10 from the caster at the 11th step.
    EXPECT_EQ(StepsUntilEnded(*shots[0], 40), 11);
    EXPECT_TRUE(caster.SentOf("DealDamageAt").empty());
}

TEST_F(Effects, AProjectilePassesAFriendAndHitsTheEnemyOnce) {
    engine::testing::ScriptedRandomScope random;
    // One hit uses two critical rolls, and 0.9 makes neither critical. The queue therefore covers
    // exactly the single hit that is expected.
    random->QueueValue(0.9f).QueueValue(0.9f);
    TestPlayer& caster = Caster();
    // The friend stands on the straight line between the shot's start and the enemy, so the shot
    // has to pass through it.
    Spawn<TestPlayer>("Friend", {3, 1});
    TestEntity& enemy = Spawn("Enemy", {6, 1});
    caster.SetTarget(&enemy);
    Type("Arrow").Apply(caster, 1, None);
    auto* shot = world.scene.FindObjectOfType<ProjectileSkillEffect>();
    EXPECT_GT(StepsUntilEnded(*shot, 40), 0);
    // The extra frames give a second hit the chance to show up and let the ended projectile
    // disappear before both are checked.
    world.StepFrames(5);
    EXPECT_EQ(caster.SentOf("DealDamageAt"), std::vector<std::string>{"Enemy Arrow 10 0 0 1"});
    EXPECT_EQ(world.scene.FindObjectOfType<ProjectileSkillEffect>(), nullptr);
}

TEST_F(Effects, AMovingAreaTicksAtItsFirstStep) {
    engine::testing::ScriptedRandomScope random;
    random->QueueValue(0.9f).QueueValue(0.9f);
    TestPlayer& caster = Caster();
    TestEntity& wolf = Spawn("Wolf", {1, 1});
    caster.SetTarget(&wolf);
    Type("Miasma").Apply(caster, 1, None);
    Started();
    // The start frame must not deal damage; the first tick belongs to the step after it.
    EXPECT_TRUE(caster.SentOf("DealDamageAt").empty());
    world.Step();
    EXPECT_EQ(caster.SentOf("DealDamageAt").size(), 1u);
}

TEST_F(Effects, AStandingAreaOfLifeTenAndTickOneTicksElevenTimesAndEndsAtStep101) {
    engine::testing::ScriptedRandomScope random;
    // Eleven ticks with two critical rolls each need 22 values. AllConsumed below then fails if a
    // tick is missing.
    for (int i = 0; i < 22; ++i) random->QueueValue(0.9f);
    TestPlayer& caster = Caster();
    // The large health pool keeps the wolf alive through all the hits, since a dead one would be
    // skipped and the count would fall short.
    TestEntity& wolf = Spawn("Wolf", {2, 0}, 100000);
    auto& area = Place<DotFixedRangeSkillEffect>("Prefabs/Effects/Field", {2, 0}, caster, [](auto& a) {
        a.DotLife = 10;
        a.DotTick = 1;
        a.DotRange = 2;
        a.skillName = "Pyre";
    });
    // Ticks land on steps 1, 11, 21 and so on up to 101. On step 101 the life is found below zero,
    // but only after that step's tick.
    EXPECT_EQ(StepsUntilEnded(area, 150), 101);
    EXPECT_EQ(caster.SentOf("DealDamageAt").size(), 11u);
    EXPECT_TRUE(random->AllConsumed());
    (void)wolf;
}

TEST_F(Effects, AHealingAreaHealsItsCasterAndNeverAnAttackableEntity) {
    TestPlayer& caster = Caster();
    TestEntity& wolf = Spawn("Wolf", {-1, 0});
    // The area is centred on the wolf with a range of 3, and the caster stands 1 unit away, so
    // both are inside and only the attack rule separates them.
    Place<DotFixedRangeSkillEffect>("Prefabs/Effects/Field", {-1, 0}, caster, [](auto& a) {
        a.isHeal = true;
        a.DotLife = 10;
        a.DotTick = 1;
        a.DotRange = 3;
        a.physicalDamage = 2;
        a.skillName = "Sanctuary";
    });
    world.Step();
    // The 20 is physicalDamage 2 times the caster's attack of 10. The magical part is 0 because
    // the caster's magical attack is 0.
    EXPECT_EQ(caster.SentOf("AddHpMpAt"), std::vector<std::string>{"Caster Sanctuary 20 0 1"});
    EXPECT_TRUE(caster.SentOf("DealDamageAt").empty());
    (void)wolf;
}

TEST_F(Effects, AHealingFieldHealsTheFirstOfTwoAlliesOnceAndEnds) {
    TestPlayer& caster = Caster();
    // Both allies are within the field's range of 1, while the caster, 3 units away, is outside
    // it. Only the order of the two can decide who is healed.
    Spawn<TestPlayer>("First", {3, 0});
    Spawn<TestPlayer>("Second", {3, 0.2f});
    auto& field = Place<FixedHealSkillEffect>("Prefabs/Effects/HealField", {3, 0}, caster, [](auto& f) {
        f.Life = 10;
        f.Range = 1;
        // Adds to the template's own amount and does not replace it, so the expected 15 depends on
        // the template as well.
        f.addHp += 10;
        f.skillName = "Patch";
    });
    EXPECT_EQ(StepsUntilEnded(field, 5), 1);
    EXPECT_EQ(caster.SentOf("AddHpMpAt"), std::vector<std::string>{"First Patch 15 0 1"});
}

TEST_F(Effects, AGateCarriesPartyPlayersOfAnyPartyButNotLonersPvpOrTheNearlyThere) {
    TestPlayer& caster = Caster();
    auto member = [&](const std::string& name, int32_t partyId, bool pvp) -> TestPlayer& {
        TestPlayer& player = Spawn<TestPlayer>(name, {-1, 0});
        player.party.partyId = partyId;
        player.PVPUser = pvp;
        return player;
    };
    // The caster's party is 9; the gate leads 3.5 up.
    caster.party.partyId = 9;
    // Each player differs in what decides the warp. Stranger belongs to another party and is 4.1
    // from the destination, Loner has party 0, Fighter has PVPUser set, and Near is only 2.9 from
    // the destination.
    member("Stranger", 4, false).GetTransform().SetPosition({-1, -0.6f, 0});
    member("Loner", 0, false);
    member("Fighter", 9, true);
    member("Near", 9, false).GetTransform().SetPosition({-1, 0.6f, 0});
    auto& gate = Place<GateSkillEffect>("Prefabs/Effects/Gate", {-1, 0}, caster, [](auto& g) {
        g.GateLife = 10;
        g.TargetGatePos = {-1, 3.5f};
    });
    // This is the gate's first step, so the 100 counted below bring the total to 101.
    world.Step();
    EXPECT_EQ(caster.SentOf("RpcSkillWarp"), std::vector<std::string>{"Stranger (-1,3.5)"});
    EXPECT_EQ(StepsUntilEnded(gate, 150), 100);  // its 101st step
}

TEST_F(Effects, AGateOfLongLifeEndsByItsDecayTimerAfterTwentySeconds) {
    TestPlayer& caster = Caster();
    // A life of 30 would last about 300 steps, so the decay timer has to end the gate first. A
    // handle is kept because the gate is destroyed during the test.
    engine::Handle<GateSkillEffect> gate(
        Place<GateSkillEffect>("Prefabs/Effects/Gate", {-1, 0}, caster, [](auto& g) { g.GateLife = 30; }));
    // 20 s from its spawn, the start frame included.
    world.StepSeconds(19.8);
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate->Ended());
    world.StepSeconds(0.2);
    EXPECT_FALSE(gate);
}

TEST_F(Effects, AMovingCopyThatCannotResolveItsCasterStandsStill) {
    const auto* cloud = ContentLoader::LoadPath<engine::Template>("Prefabs/Effects/Cloud");
    engine::GameObject& copy = world.scene.Instantiate(*cloud, {4, 4, 0}, {});
    auto* area = copy.GetComponent<DotRangeSkillEffect>();
    // Called by hand because this copy is never spawned over the network and so gets no start
    // handler. No caster is set, which leaves the direction at zero, and the copy still goes
    // through its steps without moving.
    area->SetInitialPosition();
    world.StepFrames(5);
    EXPECT_EQ(area->moveVector(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(copy.GetTransform().Position(), (engine::Vector3{4, 4, 0}));
}

// A kill seen on both clients: the projectile and the victim's death travel,
// the numbers only to the caster's client.
class EffectsNet : public ActorContentTest {
public:
    NetWorld w;
};

TEST_F(EffectsNet, AProjectileKillIsSeenOnBothClientsAndItsNumbersOnlyOnTheCasters) {
    engine::testing::ScriptedRandomScope random;
    // The cooldown and double-cast rolls, then the hit's two criticals.
    random->QueueRangeInt(99).QueueRangeInt(99).QueueValue(0.9f).QueueValue(0.9f);
    TestPlayer& hero = w.Join(w.a, "Hero");
    hero.entityCombatRules = true;
    TestPlayer& other = w.Join(w.b, "Other");
    // 500 damage against 40 health makes a single hit lethal, so one projectile is enough.
    hero._pysicalDamage = {500, 0};
    TestEntity& wolf = w.SpawnActor("Wolf", {6, 3});
    wolf._healthMax = {40, 0};
    wolf.SetHealth(40);
    // Clients receive objects with a delay, so the test waits for the copies before it uses them.
    ASSERT_TRUE(
        w.Until([&] { return w.Copy<TestEntity>(w.a, wolf.NetId()) && w.Copy<TestEntity>(w.b, wolf.NetId()); }));
    // The players see each other once their observers are rebuilt.
    ASSERT_TRUE(
        w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) && w.Copy<TestPlayer>(w.a, other.NetId()); }));
    hero.SetTarget(&wolf);
    Skill arrow(Type("Arrow"));
    arrow.level = 1;
    hero.skills.Add(arrow);
    hero.SetCurrentSkill(0);
    std::vector<std::string> finishedOn;
    for (auto [client, side] : {std::pair{&w.a, "a"}, std::pair{&w.b, "b"}}) {
        // The listener runs long after this loop pass, so it captures its own copy of the name.
        std::string name = side;
        // On a component of its own: the player's own handler of the message comes first on the player.
        w.Copy<TestPlayer>(*client, hero.NetId())
            ->GetGameObject()
            .AddComponent<MessageProbe>()
            .OnMessage("OnSkillCastFinished", std::function<void(const Skill&)>([&finishedOn, name](const Skill& s) {
                           finishedOn.push_back(name + " " + s.name());
                       }));
    }
    hero.FinishCastSkill(hero.skills[0]);
    auto* shot = w.serverScene.FindObjectOfType<ProjectileSkillEffect>();
    ASSERT_NE(shot, nullptr);
    // The id is kept because the server destroys the projectile on its hit, after which the
    // pointer must not be used.
    uint32_t shotId = shot->NetId();
    // Both clients must have seen the projectile in flight. Otherwise its absence in the later
    // wait would prove nothing.
    ASSERT_TRUE(w.Until(
        [&] { return w.Copy<ProjectileSkillEffect>(w.a, shotId) && w.Copy<ProjectileSkillEffect>(w.b, shotId); }));
    ASSERT_TRUE(w.Until([&] { return wolf.health() == 0; }));
    // Waits for the death and the projectile's removal together, since these may reach a client at
    // different times.
    ASSERT_TRUE(w.Until([&] {
        auto* onA = w.Copy<TestEntity>(w.a, wolf.NetId());
        auto* onB = w.Copy<TestEntity>(w.b, wolf.NetId());
        return onA && onB && onA->health() == 0 && onB->health() == 0 && !w.Copy<ProjectileSkillEffect>(w.a, shotId) &&
               !w.Copy<ProjectileSkillEffect>(w.b, shotId);
    }));
    auto numbersOn = [&](engine::net::NetworkClient& client) {
        return w.Copy<TestEntity>(client, wolf.NetId())
            ->GetGameObject()
            .GetComponent<RecordingDamageEffectController>()
            ->hits;
    };
    // The hit count is read from each client's own copy of the wolf, so it shows which client was
    // sent the numbers.
    EXPECT_EQ(numbersOn(w.a), 1);
    EXPECT_EQ(numbersOn(w.b), 0);
    // The order in which the two clients report is not part of the test, so the list is sorted
    // before the comparison.
    std::sort(finishedOn.begin(), finishedOn.end());
    EXPECT_EQ(finishedOn, (std::vector<std::string>{"a Arrow", "b Arrow"}));
}

}  // namespace
