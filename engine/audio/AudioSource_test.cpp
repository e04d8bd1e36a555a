/*
 * Drives an AudioSource through scene frames on a manual clock and checks its state against the
 * channels of a fake mixer. Frame advances the clock before it runs the scene, so the source's
 * Tick sees the new time. The tests set clip directly and leave clipPath empty, and the last one
 * uses a scene without an audio service.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/FakeMixer.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine::audio {
namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : scene(clock) {
        auto m = std::make_unique<FakeMixer>();
        mixer = m.get();
        mixer->AddClip("Sounds/Swing", 0.5f);
        audio = &scene.SetService(std::make_shared<AudioSystem>(std::move(m)));
    }
    void Frame(double dt) {
        clock.Advance(dt);
        scene.RunFrame();
    }
    // Declared before scene, which is constructed with it.
    ManualClock clock;
    Scene scene;
    FakeMixer* mixer;
    AudioSystem* audio;
};

TEST_F(AudioSourceTest, PlaysOnItsObjectAndEndsAfterTheClip) {
    auto& source = scene.CreateObject("Sword").AddComponent<AudioSource>();
    source.clip = audio->Clip("Sounds/Swing");
    source.volume = 0.6f;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(mixer->ChannelsPlaying("Sounds/Swing").size(), 1u);
    Frame(0.25);
    source.volume = 0.3f;  // volumes follow each frame
    Frame(0.1);
    EXPECT_FLOAT_EQ(mixer->At(mixer->ChannelsPlaying("Sounds/Swing")[0]).volume, 0.3f);
    // 0.25 + 0.1 + 0.25 = 0.6 s passes the clip's 0.5 s; at 0.35 s it was still playing.
    Frame(0.25);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(mixer->ChannelsPlaying("Sounds/Swing").empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDisablingStops) {
    auto& object = scene.CreateObject("Fountain");
    // Inactive while the fields are set, since playOnAwake is read on enabling; on an active
    // object it would still be false at that moment.
    object.SetActive(false);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = audio->Clip("Sounds/Swing");
    source.loop = true;
    source.playOnAwake = true;
    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio->HeldChannels(ChannelKind::Effect), 0);
}

TEST_F(AudioSourceTest, TakingTheClipAwayWhilePlayingStopsIt) {
    for (bool loop : {true, false}) {
        auto& source = scene.CreateObject("Sword").AddComponent<AudioSource>();
        source.clip = audio->Clip("Sounds/Swing");
        source.loop = loop;
        source.Play();
        Frame(0.1);
        // With an empty clipPath Sync has nothing to reload. At 0.2 s the clip is not over, so the
        // missing clip is what ends it in both loop modes.
        source.clip = nullptr;
        Frame(0.1);
        EXPECT_FALSE(source.IsPlaying()) << loop;
        EXPECT_TRUE(mixer->ChannelsPlaying("Sounds/Swing").empty()) << loop;
        EXPECT_EQ(audio->HeldChannels(ChannelKind::Effect), 0) << loop;
    }
}

TEST(AudioSourceWithoutAudio, DoesNothingInASceneWithoutAnAudioSystem) {
    ManualClock clock;
    Scene scene(clock);
    auto& source = scene.CreateObject("ServerSide").AddComponent<AudioSource>();
    // No playback was made, so both calls return before they look at a clip.
    source.Play();
    source.PlayOneShot(nullptr);
    clock.Advance(0.1);
    scene.RunFrame();
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace engine::audio
