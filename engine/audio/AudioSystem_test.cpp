/*
 * Checks the sound system against a fake mixer: clip lookup, volume arithmetic and channel pools
 * first, then the playback sources built on them. The fixture registers a 0.5 s effect and a 10 s
 * track, and tests move time by passing frame lengths to Update. Results are read from two sides,
 * the state of the source and what the mixer recorded for its channel.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/audio/FakeMixer.h"

namespace engine::audio {
namespace {

class AudioSystemTest : public ::testing::Test {
protected:
    AudioSystemTest() {
        auto m = std::make_unique<FakeMixer>();
        // The system takes ownership of the mixer below, so this raw pointer is kept for
        // inspection and is valid only while audio lives.
        mixer = m.get();
        mixer->AddClip("hit.wav", 0.5f);
        mixer->AddClip("theme.ogg", 10.0f);
        audio = std::make_unique<AudioSystem>(std::move(m));
    }
    FakeMixer* mixer;
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(AudioSystemTest, ClipsAreCachedByPathWithTheirLength) {
    auto a = audio->Clip("hit.wav");
    // Compares pointers: the second call must return the same object, not an equal one.
    EXPECT_EQ(audio->Clip("hit.wav"), a);
    EXPECT_FLOAT_EQ(a->Length(), 0.5f);
    EXPECT_FALSE(a->IsPlaceholder());
}

TEST_F(AudioSystemTest, AMissingSoundWarnsOnceAndIsSilent) {
    LogCapture log;
    auto missing = audio->Clip("BGM/Nothing");
    audio->Clip("BGM/Nothing");
    EXPECT_TRUE(missing->IsPlaceholder());
    EXPECT_FLOAT_EQ(missing->Length(), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Missing sound \"BGM/Nothing\""));

    AudioPlayback source(*audio);
    source.clip = missing;
    source.Play();
    source.Update(0.016f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSystemTest, EffectiveVolumeClampsAndMultipliesGroupAndMaster) {
    audio->Group("SFX").volume = 0.5f;
    audio->SetMasterVolume(0.8f);
    struct Case {
        float volume;
        const char* group;
        float expected;
    };
    // With master 0.8 and SFX 0.5, a volume of 2.0 clamps to 1 first and gives 1 x 0.5 x 0.8 =
    // 0.4. An empty group leaves 0.5 x 0.8 = 0.4, and an unknown one 1 x 0.8 = 0.8.
    const Case cases[] = {
        {1.0f, "SFX", 0.4f}, {2.0f, "SFX", 0.4f}, {-0.3f, "SFX", 0.0f}, {0.5f, "", 0.4f}, {1.0f, "Unknown", 0.8f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(audio->EffectiveVolume(c.volume, c.group), c.expected) << c.volume << " " << c.group;
}

TEST_F(AudioSystemTest, MusicAndEffectsUseSeparateChannelPools) {
    int owner = 0;
    // Acquire scans upward from the start of the pool, so the calls return 0, 1, 2, 3 in order.
    for (int i = 0; i < AudioSystem::MusicChannels; ++i) EXPECT_EQ(audio->Acquire(ChannelKind::Music, &owner), i);
    EXPECT_EQ(audio->Acquire(ChannelKind::Music, &owner), -1);
    // A full music pool does not borrow from the effects, whose first channel is 4.
    EXPECT_EQ(audio->Acquire(ChannelKind::Effect, &owner), AudioSystem::MusicChannels);
    audio->Release(2, &owner);
    EXPECT_EQ(audio->HeldChannels(ChannelKind::Music), 3);
    int other = 0;
    audio->Release(1, &other);  // not the owner: nothing happens
    EXPECT_EQ(audio->HeldChannels(ChannelKind::Music), 3);
    // Getting 2 here also shows that channel 1 is still taken after the release by the wrong
    // owner.
    EXPECT_EQ(audio->Acquire(ChannelKind::Music, &other), 2);
}

TEST_F(AudioSystemTest, PlaybackPlaysStopsAndEndsAfterTheClip) {
    AudioPlayback source(*audio);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();  // no clip: nothing
    EXPECT_FALSE(source.IsPlaying());
    source.clip = audio->Clip("hit.wav");
    source.volume = 0.7f;
    source.Play();
    ASSERT_TRUE(source.IsPlaying());
    int ch = source.Channel();
    EXPECT_GE(ch, AudioSystem::MusicChannels);
    EXPECT_TRUE(mixer->At(ch).playing);
    EXPECT_EQ(mixer->At(ch).clip, "hit.wav");
    EXPECT_FLOAT_EQ(mixer->At(ch).volume, 0.7f);
    source.Update(0.25f);
    EXPECT_TRUE(source.IsPlaying());
    // The two steps add up to exactly the clip's 0.5 s. The fake mixer never ends a sound by
    // itself, so the source has to notice the end from elapsed time and stop the channel.
    source.Update(0.25f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(mixer->At(ch).playing);
    EXPECT_EQ(audio->HeldChannels(ChannelKind::Effect), 0);

    source.loop = true;
    source.Play();
    // 2.5 s in total, five times the clip's length, so a source that ignored loop would have
    // ended.
    for (int i = 0; i < 10; ++i) source.Update(0.25f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(mixer->At(source.Channel()).loop);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio->HeldChannels(ChannelKind::Effect), 0);
}

TEST_F(AudioSystemTest, VolumeIsSentClampedAndFollowsEachFrame) {
    AudioPlayback source(*audio);
    source.clip = audio->Clip("hit.wav");
    source.loop = true;
    source.Play();
    int ch = source.Channel();
    source.volume = 1.5f;
    source.Update(0.01f);
    // The source keeps the value it was given; clamping affects only what the mixer receives.
    EXPECT_FLOAT_EQ(source.volume, 1.5f);
    EXPECT_FLOAT_EQ(mixer->At(ch).volume, 1.0f);
    source.volume = 0.25f;
    source.Update(0.01f);
    EXPECT_FLOAT_EQ(mixer->At(ch).volume, 0.25f);
    source.Update(0.01f);  // unchanged: nothing sent
    // Start and three updates leave two entries, because 1.5 is sent as 1.0, which the mixer
    // already had.
    EXPECT_EQ(mixer->At(ch).volumes, (std::vector<float>{1.0f, 0.25f}));
}

TEST_F(AudioSystemTest, OneShotsPlayBesideTheClipUntilTheyEnd) {
    AudioPlayback source(*audio);
    source.clip = audio->Clip("theme.ogg");
    source.loop = true;
    source.volume = 0.5f;
    source.Play();
    source.PlayOneShot(audio->Clip("hit.wav"), 0.5f);
    source.PlayOneShot(audio->Clip("hit.wav"));
    EXPECT_EQ(source.ActiveOneShots(), 2);
    auto hits = mixer->ChannelsPlaying("hit.wav");
    ASSERT_EQ(hits.size(), 2u);
    // A one-shot's scale multiplies the source volume: 0.5 x 0.5 = 0.25, and 0.5 without a scale.
    // The list is in channel order, which matches start order because the lowest free channel is
    // taken first.
    EXPECT_FLOAT_EQ(mixer->At(hits[0]).volume, 0.25f);
    EXPECT_FLOAT_EQ(mixer->At(hits[1]).volume, 0.5f);
    // The second hit is ended early by the mixer and the first runs out at 0.1 + 0.4 = 0.5 s, so
    // both ways of ending are covered.
    mixer->Finish(hits[1]);
    source.Update(0.1f);
    EXPECT_EQ(source.ActiveOneShots(), 1);
    source.Update(0.4f);
    EXPECT_EQ(source.ActiveOneShots(), 0);
    EXPECT_TRUE(source.IsPlaying());
    // The channel still held is the looping clip's.
    EXPECT_EQ(audio->HeldChannels(ChannelKind::Effect), 1);
}

TEST_F(AudioSystemTest, SilentMusicHoldsNoChannelAndTakesOneWhenAudible) {
    AudioPlayback music(*audio, ChannelKind::Music);
    music.clip = audio->Clip("theme.ogg");
    music.loop = true;
    music.volume = 0.0f;
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    // Playing and holding a channel are separate states: a silent source goes on playing without
    // one.
    EXPECT_EQ(music.Channel(), -1);
    music.volume = 0.3f;
    music.Update(0.1f);
    ASSERT_GE(music.Channel(), 0);
    EXPECT_LT(music.Channel(), AudioSystem::MusicChannels);
    EXPECT_FLOAT_EQ(mixer->At(music.Channel()).volume, 0.3f);
    // A volume below zero counts as silent, as a ramp that overshoots can produce one.
    music.volume = -0.1f;
    music.Update(0.1f);
    EXPECT_EQ(music.Channel(), -1);
    EXPECT_TRUE(music.IsPlaying());
}

}  // namespace
}  // namespace engine::audio
