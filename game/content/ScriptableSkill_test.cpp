#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/FakeMixer.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Template.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/BuffSkill.h"
#include "game/content/Extensions.h"
#include "game/features/services/UIOption.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/TestPlayer.h"
#include "game/testing/content/TestSkills.h"

namespace {

std::string CastSoundFile() { return (ContentTest::Root() / "Sounds/Cast.wav").string(); }

const ScriptableSkill& Named(const std::string& name) {
    return ScriptableSkill::Lookup(Extensions::GetStableHashCode(name));
}

// A client scene whose audio system plays content sounds on a fake mixer.
class SkillPresentation : public ContentTest {
protected:
    engine::testing::SteppedScene world;
    engine::audio::FakeMixer* mixer = nullptr;

    void SetUp() override {
        ContentTest::SetUp();
        auto backend = std::make_unique<engine::audio::FakeMixer>();
        mixer = backend.get();
        mixer->AddClip(CastSoundFile(), 0.5f);
        world.scene.SetService(std::make_shared<engine::audio::AudioSystem>(std::move(backend), Root()));
    }
    void TearDown() override {
        UIOption::IsEffectSound = false;
        ContentTest::TearDown();
    }
};

}  // namespace

TEST_F(SkillPresentation, AnimationTemplatesAreLoadedOncePerPath) {
    const ScriptableSkill& strike = Named("Strike");
    const engine::Template* cast = strike.castSkillAnimation();
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->Name(), "Hit");
    EXPECT_EQ(strike.castSkillAnimation(), cast);
    // The buff effect of another class names the same file: the same template.
    EXPECT_EQ(dynamic_cast<const BuffSkill&>(Named("Haste")).effect(), cast);
    // Missing and unset paths give none.
    EXPECT_EQ(strike.hitSkillAnimation(), nullptr);
    EXPECT_EQ(strike.hitSkillAnimation(), nullptr);
    EXPECT_EQ(Named("Toughness").castSkillAnimation(), nullptr);
}

TEST_F(SkillPresentation, TheCastSoundPlaysOnceOnTheCastersSourceWhileEffectSoundsAreOn) {
    const ScriptableSkill& strike = Named("Strike");
    TestPlayer& caster = TestPlayer::Create(world.scene);
    // Without an audio source nothing happens.
    UIOption::IsEffectSound = true;
    strike.OnCastFinished(caster);
    EXPECT_TRUE(mixer->ChannelsPlaying(CastSoundFile()).empty());

    caster.GetGameObject().AddComponent<engine::audio::AudioSource>();
    UIOption::IsEffectSound = false;
    strike.OnCastFinished(caster);
    EXPECT_TRUE(mixer->ChannelsPlaying(CastSoundFile()).empty());
    UIOption::IsEffectSound = true;
    strike.OnCastFinished(caster);
    EXPECT_EQ(mixer->ChannelsPlaying(CastSoundFile()).size(), 1u);

    // A skill without a sound, or whose sound file is missing, plays nothing
    // and asks the audio system for nothing.
    engine::LogCapture log;
    TestDamageSkill quiet;
    quiet.castSoundPath = "Sounds/Missing";
    quiet.OnCastFinished(caster);
    Named("Toughness").OnCastFinished(caster);
    EXPECT_EQ(mixer->ChannelsPlaying(CastSoundFile()).size(), 1u);
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(SkillPresentation, TheBuffEffectIsShownByThePlayerConcerned) {
    const auto& haste = dynamic_cast<const BuffSkill&>(Named("Haste"));
    TestPlayer& player = TestPlayer::Create(world.scene);
    TestEntity& monster = TestEntity::Create(world.scene);

    haste.SpawnEffect(player);
    ASSERT_EQ(player.spawnClientBuffCalls.size(), 1u);
    EXPECT_EQ(player.spawnClientBuffCalls[0].buffName, "Haste");
    EXPECT_EQ(player.spawnClientBuffCalls[0].spawnTarget, &player.Identity());

    // A monster without a player target: nobody is told.
    haste.SpawnEffect(monster);
    EXPECT_EQ(player.spawnClientBuffCalls.size(), 1u);
    EXPECT_TRUE(monster.spawnClientBuffCalls.empty());
    // Targeting the player: the player's client shows it on the monster.
    monster.currentTarget = &player;
    haste.SpawnEffect(monster);
    ASSERT_EQ(player.spawnClientBuffCalls.size(), 2u);
    EXPECT_EQ(player.spawnClientBuffCalls[1].spawnTarget, &monster.Identity());
    EXPECT_TRUE(monster.spawnClientBuffCalls.empty());

    // No effect template, or no name: nothing.
    TestBuffSkill plain;
    plain.name = "Plain";
    plain.SpawnEffect(player);
    TestBuffSkill unnamed;
    unnamed.effectPath = "Prefabs/Effects/Hit";
    unnamed.SpawnEffect(player);
    EXPECT_EQ(player.spawnClientBuffCalls.size(), 2u);
}
