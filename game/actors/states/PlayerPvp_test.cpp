/*
 * Checks the rules for fights between players and their pets by calling damage, aggro and attack
 * tests directly on actors in a combat world, with no network involved. The fixture builds players
 * that carry the two marks the offender and murderer checks depend on, and pets tied to an owner.
 * Each test sets levels, zones, marks or pet switches first, then acts, then reads the effects
 * back from the same objects. The last test stands apart from the fixture and covers the cap on
 * the chat's information lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/actors/states/PlayerChat.h"
#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"
#include "game/testing/actors/CombatWorld.h"
#include "game/testing/content/TestPet.h"

namespace {

// Players with the marks of their template, and pets with owners.
class PlayerPvp : public CombatWorld {
public:
    // Both marks are filled in here because a player spawned from code has no template to bring
    // them; the offender and murderer tests rely on them.
    TestPlayer& Player(const std::string& name, engine::Vector2 at) {
        TestPlayer& player = Spawn<TestPlayer>(name, at, 100);
        player.murdererBuff = Mark("Ward");
        player.offenderBuff = Mark("Shield");
        return player;
    }
    // Links pet and owner in both directions: the pet needs its owner to judge who is being
    // wronged by a hit, and the owner needs its active pet to call it into a fight.
    TestPet& PetOf(TestPlayer& owner, engine::Vector2 at) {
        TestPet& pet = Spawn<TestPet>(owner.Name() + "'s pet", at, 100);
        pet.SetOwner(&owner);
        owner.SetActivePet(&pet);
        return pet;
    }
    // Yields null when the loaded skill is not a BuffSkill, so a wrong path shows up as a missing
    // mark and not as a failed load here.
    static const BuffSkill* Mark(const std::string& name) {
        return dynamic_cast<const BuffSkill*>(ContentLoader::LoadPath<ScriptableSkill>("Skills/Casting/Buffs/" + name));
    }
    static void Hit(TestPlayer& attacker, Entity& victim, int32_t amount) {
        attacker.DealDamageAt(victim, "", amount, 0, 0, 1, 0.0f, 0.0f);
    }
};

TEST_F(PlayerPvp, AKillInAnOpenPvpAreaGivesBothSidesPointsOnce) {
    struct Case {
        const char* name;
        bool inArea, participant;
        int32_t victimLevel;
        std::vector<std::string> attackerTexts, victimTexts;
        int32_t attackerPoints, victimPoints;
    };
    // The attacker is level 5 throughout. A level 30 victim is worth 2 points and a level 1 victim
    // still 1, while the victim's own 10 points do not depend on the gap. Dropping either
    // condition, area or participation, leaves both sides with nothing.
    for (const Case& c : {Case{"a participant in the area",
                               true,
                               true,
                               30,
                               {"적 처치포인트 2 획득"},
                               {"1 등 참가 포인트 10 획득"},
                               2,
                               10},
                          Case{"a weaker victim still gives one",
                               true,
                               true,
                               1,
                               {"적 처치포인트 1 획득"},
                               {"1 등 참가 포인트 10 획득"},
                               1,
                               10},
                          Case{"outside the area", false, true, 30, {}, {}, 0, 0},
                          Case{"no participant", true, false, 30, {}, {}, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // All cases share one world, so the case name goes into the actor names to keep them
        // distinct.
        TestPlayer& attacker = Player(std::string("A ") + c.name, {0, 0});
        attacker._level = 5;
        attacker.SetInAreaOpenPvp(c.inArea);
        attacker.SetPVPUser(c.participant);
        TestPlayer& victim = Player(std::string("V ") + c.name, {1, 0});
        victim._level = c.victimLevel;
        // A hit of 5 has to leave the victim alive: points come with the kill, not with damage.
        Hit(attacker, victim, 5);
        EXPECT_TRUE(attacker.shownTexts.empty());
        Hit(attacker, victim, 100000);
        // A hit on the dead counts nothing more.
        Hit(attacker, victim, 100000);
        // Whole lists are compared, so a text shown twice by the extra hit would fail as surely as
        // a missing one.
        EXPECT_EQ(attacker.shownTexts, c.attackerTexts);
        EXPECT_EQ(victim.shownTexts, c.victimTexts);
        EXPECT_EQ(attacker.PvpPoint, c.attackerPoints);
        EXPECT_EQ(victim.PvpPoint, c.victimPoints);
    }
}

TEST_F(PlayerPvp, HittingAPetMarksAnOffenderKillingItAMurdererAndAMarkedOwnersPetNothing) {
    TestPlayer& owner = Player("Owner", {2, 0});
    TestPet& pet = PetOf(owner, {1, 0});
    TestPlayer& hero = Player("Hero", {0, 0});

    Hit(hero, pet, 5);
    EXPECT_TRUE(hero.IsOffender());
    EXPECT_FALSE(hero.IsMurderer());
    // The hero is already an offender here; the kill has to raise that to murderer.
    Hit(hero, pet, 100000);
    EXPECT_TRUE(hero.IsMurderer());

    // A murderer is not marked down again by a lesser hit.
    TestPet& second = PetOf(Player("Second owner", {3, 0}), {1, 1});
    // Clearing the buffs first leaves the murderer mark as the only one, so an offender mark seen
    // after the hit could only come from that hit.
    hero.buffs.Clear();
    hero.StartMurderer();
    Hit(hero, second, 5);
    EXPECT_TRUE(hero.IsMurderer());
    EXPECT_FALSE(hero.IsOffender());

    // The pet of a marked owner is fair game.
    TestPlayer& outlaw = Player("Outlaw", {4, 0});
    outlaw.StartOffender();
    TestPet& outlawsPet = PetOf(outlaw, {1, 2});
    TestPlayer& bystander = Player("Bystander", {0, 2});
    // One blow both hits and kills, so it would earn either mark if the owner were unmarked.
    Hit(bystander, outlawsPet, 100000);
    EXPECT_FALSE(bystander.IsOffender());
    EXPECT_FALSE(bystander.IsMurderer());
}

// The basic test admits players, monsters and pets; another player's pet is
// a target even where the basic test fails.
TEST_F(PlayerPvp, APlayerAttacksPlayersMonstersAndPetsAndAnotherPlayersPetEvenInASafeZone) {
    TestPlayer& hero = Player("Hero", {0, 0});
    TestPet& own = PetOf(hero, {1, 0});
    TestPlayer& other = Player("Other", {2, 0});
    TestPet& theirs = PetOf(other, {3, 0});
    TestEntity& statue = Spawn("Statue", {4, 0});
    EXPECT_TRUE(hero.CanAttack(&other));
    EXPECT_TRUE(hero.CanAttack(&theirs));
    EXPECT_TRUE(hero.CanAttack(&own));
    EXPECT_FALSE(hero.CanAttack(&statue));
    EXPECT_FALSE(hero.CanAttack(nullptr));
    EXPECT_FALSE(hero.CanAttack(&hero));
    // Both pets get the same flag, so the owner is all that differs: the hero's own pet is now
    // refused, the other player's is still a target.
    own.inSafeZone = true;
    theirs.inSafeZone = true;
    EXPECT_FALSE(hero.CanAttack(&own));
    EXPECT_TRUE(hero.CanAttack(&theirs));
    other.SetHealth(0);
    EXPECT_FALSE(hero.CanAttack(&other));
}

TEST_F(PlayerPvp, ThePetJoinsItsOwnersFightsAsItsSwitchesSay) {
    TestPlayer& hero = Player("Hero", {0, 0});
    TestPet& pet = PetOf(hero, {1, 0});
    TestPlayer& rival = Player("Rival", {2, 0});
    struct Case {
        const char* name;
        bool autoAttack, defendOwner;
        std::function<void()> act;
        bool takesOn;
    };
    for (const Case& c :
         {Case{"the owner's hit, auto attack", true, false, [&] { Hit(hero, rival, 1); }, true},
          Case{"the owner's hit, no auto attack", false, true, [&] { Hit(hero, rival, 1); }, false},
          Case{"aggro on the owner, defending", false, true, [&] { hero.OnAggro(&rival); }, true},
          Case{"aggro on the owner, not defending", true, false, [&] { hero.OnAggro(&rival); }, false}}) {
        SCOPED_TRACE(c.name);
        // The cases share one pet, and a target left from the case before would look like joining
        // the fight.
        pet.SetTarget(nullptr);
        pet.SetAutoAttack(c.autoAttack);
        pet.SetDefendOwner(c.defendOwner);
        c.act();
        // Comparing the two booleans covers both outcomes; with takesOn false, a target other than
        // the rival would pass too.
        EXPECT_EQ(pet.target() == &rival, c.takesOn);
    }
}

TEST(PlayerChatLines, TheClientKeepsTheLatestHundredInformationLines) {
    PlayerChat chat;
    for (int i = 0; i < 105; ++i) chat.OnTargetMsgInfo("line " + std::to_string(i));
    ASSERT_EQ(chat.infoLines.size(), PlayerChat::MaxInfoLines);
    EXPECT_EQ(chat.infoLines.front(), "line 5");
    EXPECT_EQ(chat.infoLines.back(), "line 104");
}

}  // namespace
