/*
 * Checks what a player shows on screen by stepping a scene and reading what the recorders took
 * down. A test builds an object, sets state, skills, position or party on its player, and then
 * steps the world, since that step turns them into animation flags, effects, colours and party
 * requests. Skill times are judged against the fixture's network time of 100, so a cast end of 101
 * is still running and one of 99 is over. The advance text and the shown numbers come from direct
 * calls and need no step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/TextLabel.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/ActorWorld.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSkill.h"
#include "game/testing/actors/ActorContentTest.h"
#include "game/testing/actors/RecordingAnimationController.h"
#include "game/testing/actors/RecordingDamageEffectController.h"
#include "game/testing/content/ScopedNetworkTime.h"
#include "game/testing/content/TestPlayer.h"

namespace {

// Records the requested member instead of sending the command, so a test can read who was asked
// for and how often.
class PartyPlayer : public TestPlayer {
public:
    std::vector<std::string> asked;
    void CmdPartyPosition(const std::string& member) override { asked.push_back(member); }
};

class PlayerPresentation : public ActorContentTest {
public:
    engine::testing::SteppedScene world;
    ScopedNetworkTime time{100.0};

    template <class T = TestPlayer>
    T& PlayerWithController(const std::string& name) {
        // The player is added last, so the identity and the controller are already on the object
        // when it arrives.
        engine::GameObject& object = world.scene.CreateObject(name);
        object.AddComponent<engine::net::NetworkIdentity>();
        object.AddComponent<RecordingAnimationController>();
        return object.AddComponent<T>();
    }
    static RecordingAnimationController& Controller(Player& player) {
        return *dynamic_cast<RecordingAnimationController*>(player.animationController);
    }
    // The level is set before the callback runs, so a test may override it there.
    static Skill Learned(const std::string& path, std::function<void(Skill&)> set) {
        Skill skill(*ContentLoader::LoadPath<ScriptableSkill>(path));
        skill.level = 1;
        set(skill);
        return skill;
    }
    // Gives the indices of the raised flags in ascending order, so a comparison with {5} also
    // proves that the other flags are down.
    static std::vector<int> FlagsSet(const Player& player) {
        std::vector<int> set;
        for (size_t i = 0; i < player.animationController->States.size(); ++i)
            if (player.animationController->States[i]) set.push_back(static_cast<int>(i));
        return set;
    }
};

TEST_F(PlayerPresentation, TheFlagsFollowStateAndTheFirstAnimatingSkill) {
    struct Case {
        const char* name;
        std::string state;
        std::vector<std::pair<std::string, double>> skills;  // path, cast end (attack end 2 s later)
        bool playAttack;
        std::vector<int> flags;
    };
    // With a cast end of 99 the attack end is 101, so at 100 the cast is over and the attack still
    // runs. In the last case the passive is passed over and Chant, ahead of Swing, gives 6 rather
    // than 5.
    const Case cases[] = {
        {"trading stands idle", "TRADING", {}, false, {0}},
        {"stunned stands idle", "STUNNED", {}, false, {0}},
        {"dead", "DEAD", {}, false, {7}},
        {"an attack skill in its cast holds the attack cast",
         "CASTING",
         {{"Skills/Presentation/Swing", 101}},
         false,
         {5}},
        {"a magic cast animation holds the magic cast", "CASTING", {{"Skills/Presentation/Chant", 101}}, false, {6}},
        {"after the cast the attack shows when asked", "CASTING", {{"Skills/Presentation/Swing", 99}}, true, {1}},
        {"after the cast a magic skill shows its own animation",
         "CASTING",
         {{"Skills/Presentation/Chant", 99}},
         false,
         {3}},
        {"passives never animate and only the first skill counts",
         "CASTING",
         {{"Skills/Passive/Toughness", 101}, {"Skills/Presentation/Chant", 101}, {"Skills/Presentation/Swing", 101}},
         false,
         {6}},
    };
    for (const Case& c : cases) {
        TestPlayer& player = PlayerWithController(c.name);
        player.stateChange(c.state);
        for (const auto& [path, castEnd] : c.skills)
            player.skills.Add(Learned(path, [castEnd](Skill& s) {
                s.castTimeEnd = castEnd;
                s.attackTimeEnd = castEnd + 2;
            }));
        player.playAttackAniamtion = c.playAttack;
        world.Step();
        EXPECT_EQ(FlagsSet(player), c.flags) << c.name;
        // The attack request is good for one frame: the step that shows it also clears it.
        if (c.playAttack) {
            EXPECT_FALSE(player.playAttackAniamtion) << c.name;
        }
    }
}

// Time 100 lies between the cast end of 99 and the attack end of 101, so the attack is playing. Of
// the two directions, (-1, 0) gives no rotation, while (-0.999, 0.001) gets the 180 degree turn
// although it points almost the same way.
TEST_F(PlayerPresentation, AZeroAttackTimePlaysForAHundredthAndOnlyExactlyLeftIsNotTurned) {
    TestPlayer& player = PlayerWithController("Hero");
    player.skills.Add(Learned("Skills/Presentation/Swing", [](Skill& s) {
        s.castTimeEnd = 99;
        s.attackTimeEnd = 101;
    }));
    player.lookDirection = {-1, 0};
    world.Step();
    player.lookDirection = {-0.999f, 0.001f};
    world.Step();
    RecordingAnimationController& controller = Controller(player);
    ASSERT_FALSE(controller.playTimes.empty());
    EXPECT_EQ(controller.playTimes.back(), std::make_pair(1, 0.01f));
    ASSERT_EQ(controller.directions.size(), 2u);
    EXPECT_EQ(controller.directions[0], engine::Vector3(0, 0, 0));
    EXPECT_EQ(controller.directions[1], engine::Vector3(0, 180, 0));
    // The order of a frame's calls.
    EXPECT_EQ(std::vector<std::string>(controller.calls.end() - 4, controller.calls.end()),
              (std::vector<std::string>{"ChangeAnimationPlayTime", "ChangeDirection", "ChangeAnimation", "OnUpdate"}));
}

// The moves are 1.5 units, from 10 to 11.5, and then 8.5, from 11.5 to 20; just the second passes
// the limit of two.
TEST_F(PlayerPresentation, AJumpOfMoreThanTwoShowsTheAppearEffectOnce) {
    TestPlayer& player = PlayerWithController("Hero");
    player.GetTransform().SetPosition({10, 10, 0});
    world.Step();  // the first frame only takes the position
    EXPECT_EQ(world.scene.Find("NPCAppearEffect"), nullptr);
    player.GetTransform().SetPosition({11.5f, 10, 0});
    world.Step();
    EXPECT_EQ(world.scene.Find("NPCAppearEffect"), nullptr);
    player.GetTransform().SetPosition({20, 10, 0});
    world.Step();
    world.Step();
    int effects = 0;
    for (engine::GameObject* object : world.scene.Objects()) effects += object->Name() == "NPCAppearEffect";
    EXPECT_EQ(effects, 1);
}

TEST_F(PlayerPresentation, TheAdvanceTextAndTheNameColourOfAPartyMember) {
    TestPlayer& player = PlayerWithController("Hero");
    player._level = 50;
    player.Reincarnation = 12;
    player.AbilityDPS = 5;
    player._pysicalDamage = {300, 0};
    player._magicalDamage = {200, 0};
    player.AdvanceJob = 2;
    // With attacks adding up to 500 the number is 50 + 500 + 5 + 5 = 560. The check after this one
    // pins that total, since this one takes the attacks from the player itself.
    EXPECT_EQ(player.AdvanceText(),
              std::to_string(50 + 500 + 5 + (player.physicalAtk() + player.magicalAtk()) / 100) + " 지식을 탐구하다");
    EXPECT_EQ(player.AdvanceText().rfind("560", 0), 0u) << player.AdvanceText();
    // Level and damage stay as they were, so the text is empty for want of reincarnation and job,
    // not of strength.
    player.Reincarnation = 0;
    player.AdvanceJob = 0;
    EXPECT_EQ(player.AdvanceText(), "");

    auto& name = world.scene.CreateObject("Name", &player.GetGameObject()).AddComponent<engine::render::TextLabel>();
    player.nameOverlay = &name;
    TestPlayer& local = PlayerWithController("Me");
    ActorWorld::Of(world.scene).localPlayer = &local;
    world.Step();
    EXPECT_EQ(name.style.color, player.nameOverlayDefaultColor);
    // The colour follows the local player's party, so the party is set on the viewer and not on
    // Hero.
    local.party = Party();
    local.party.partyId = 3;
    local.party.members = std::vector<std::string>{"Me", "Hero"};
    world.Step();
    EXPECT_EQ(name.style.color, player.nameOverlayPartyColor);
    ActorWorld::Of(world.scene).localPlayer = nullptr;
}

// Me is the asker and Seen is in the online list, which leaves Away. The 1.9 seconds stay short of
// the interval and the 0.3 more reach 2.2, past the first request but well before a second at
// about 4, hence exactly one entry.
TEST_F(PlayerPresentation, TheLocalPlayerAsksOnlyForMembersItDoesNotSeeEveryTwoSeconds) {
    PartyPlayer& local = PlayerWithController<PartyPlayer>("Me");
    TestPlayer& seen = PlayerWithController("Seen");
    // A client lists the players it is shown from their first frame; these have no network.
    ActorWorld::Of(world.scene).onlinePlayers = {{"Me", &local}, {"Seen", &seen}};
    ActorWorld::Of(world.scene).localPlayer = &local;
    local.party.partyId = 1;
    local.party.members = std::vector<std::string>{"Me", "Seen", "Away"};
    world.StepSeconds(1.9);
    EXPECT_TRUE(local.asked.empty());
    world.StepSeconds(0.3);
    EXPECT_EQ(local.asked, (std::vector<std::string>{"Away"}));
    ActorWorld::Of(world.scene).localPlayer = nullptr;
}

}  // namespace

namespace {

// Four changes give three numbers, as exp shows none. From the player at (2, 3), hp appears in
// place, mana is shifted by (0.5, -0.5) and gold by (0, -1).
TEST_F(PlayerPresentation, AShownChangeIsOnePlainNumberAboveThePlayerInItsColourPair) {
    engine::GameObject& object = world.scene.CreateObject("Hero");
    object.GetTransform().SetPosition({2, 3, 0});
    object.AddComponent<engine::net::NetworkIdentity>();
    auto& numbers = object.AddComponent<RecordingDamageEffectController>();
    TestPlayer& player = object.AddComponent<TestPlayer>();
    player.OnRpcShowPlayer("hp", true, 12);
    player.OnRpcShowPlayer("mana", false, 5);
    player.OnRpcShowPlayer("gold", true, 9);
    player.OnRpcShowPlayer("exp", true, 9);
    ASSERT_EQ(numbers.plainNumbers.size(), 3u);
    EXPECT_EQ(numbers.plainNumbers[0].position, engine::Vector3(2, 3, 0));
    EXPECT_EQ(numbers.plainNumbers[0].color, player.defaultColor);
    EXPECT_EQ(numbers.plainNumbers[1].position, engine::Vector3(2.5f, 2.5f, 0));
    EXPECT_EQ(numbers.plainNumbers[1].color, player.healMana);
    EXPECT_EQ(numbers.plainNumbers[2].position, engine::Vector3(2, 2, 0));
    EXPECT_EQ(numbers.plainNumbers[2].amount, 9);
    EXPECT_EQ(numbers.plainNumbers[2].color, player.takeGold);
}

}  // namespace
