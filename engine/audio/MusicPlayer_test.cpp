/*
 * Steps the music player by hand and compares source volumes, source counts and held channels
 * after each frame. Most tests start one clip with no fade, run a frame so that it reaches full
 * volume, and then trigger the change under test. Time passes only through the frame lengths given
 * to Step, so expected values follow from simple sums. The last test ties two players to a scene's
 * frame number instead of their own counter.
 */
#include "engine/audio/MusicPlayer.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/FakeMixer.h"
#include "engine/core/Clock.h"
#include "engine/core/Scene.h"

namespace engine::audio {
namespace {

class MusicPlayerTest : public ::testing::Test {
protected:
    MusicPlayerTest() {
        auto m = std::make_unique<FakeMixer>();
        mixer = m.get();
        mixer->AddClip("town.ogg", 3.0f);
        mixer->AddClip("field.ogg", 4.0f);
        mixer->AddClip("fanfare.ogg", 1.0f);
        audio = std::make_unique<AudioSystem>(std::move(m));
        town = audio->Clip("town.ogg");
        field = audio->Clip("field.ogg");
    }

    // One frame: the player steps first, then the frame's own calls run.
    void Frame(float dt) { music->Step(dt); }

    float VolumeOf(const std::shared_ptr<const AudioClip>& clip) const {
        for (const auto& s : music->Sources())
            if (s->clip == clip) return s->volume;
        // A marker well outside the volumes these ramps reach, since overshoot makes small
        // negative values valid. With several sources of one clip, the oldest one is reported.
        return -99.0f;
    }
    bool Has(const std::shared_ptr<const AudioClip>& clip) const { return VolumeOf(clip) != -99.0f; }

    FakeMixer* mixer;
    std::unique_ptr<AudioSystem> audio;
    // Declared after audio so that it is destroyed first, while the system it refers to still
    // exists.
    std::unique_ptr<MusicPlayer> music = nullptr;
    std::shared_ptr<const AudioClip> town, field;

    void SetUp() override { music = std::make_unique<MusicPlayer>(*audio); }
};

TEST_F(MusicPlayerTest, CrossFadeOfTwoSecondsSteppedByHand) {
    music->Play(town, 0.0f, 1.0f, true);
    Frame(0.25f);
    ASSERT_FLOAT_EQ(VolumeOf(town), 1.0f);

    music->Play(field, 2.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(VolumeOf(field), 0.0f);
    struct Step {
        float town;  // -99: removed
        float field;
        size_t sources;
    };
    // Half of the 2 s fade is four frames of 0.25 s. On the fourth, the old source reaches 0 and
    // its 1 s removal falls due, and the new source's 1 s wait ends and takes its first step of
    // 0.25 / 1 in the same frame.
    const Step steps[] = {
        {0.75f, 0.0f, 2},   {0.5f, 0.0f, 2},    {0.25f, 0.0f, 2},  // old falls over the first second
        {-99.0f, 0.25f, 1},                                        // removed after 1 s; new starts rising
        {-99.0f, 0.5f, 1},  {-99.0f, 0.75f, 1}, {-99.0f, 1.0f, 1}, {-99.0f, 1.0f, 1},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        Frame(0.25f);
        EXPECT_FLOAT_EQ(VolumeOf(town), steps[i].town) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(VolumeOf(field), steps[i].field) << "frame " << i + 1;
        EXPECT_EQ(music->Sources().size(), steps[i].sources) << "frame " << i + 1;
    }
    EXPECT_EQ(music->PendingRoutines(), 0u);
    // The new clip took a reserved channel when it became audible and got every ramp value.
    auto channels = mixer->ChannelsPlaying("field.ogg");
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_LT(channels[0], AudioSystem::MusicChannels);
    // Only the last four values are compared, because a channel's history may begin with volumes
    // from an earlier sound.
    const std::vector<float>& sent = mixer->At(channels[0]).volumes;
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<float>(sent.end() - 4, sent.end()), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(mixer->ChannelsPlaying("town.ogg").empty());
}

TEST_F(MusicPlayerTest, RampsAreUnclampedAndMayOvershoot) {
    music->Play(town, 0.0f, 1.0f, true);
    Frame(0.3f);
    music->StopAll(0.5f);
    const float down[] = {0.4f, -0.2f, -0.2f};  // the last step passes 0 and the ramp ends there
    for (float expected : down) {
        Frame(0.3f);
        EXPECT_NEAR(VolumeOf(town), expected, 1e-6);
    }
    music->Play(field, 1.0f, 1.0f, true);
    // The wait ends on the second frame (0.6 s is past 0.5), which already adds 0.6; the third
    // reaches 1.2, passes the target and ends the ramp.
    const float up[] = {0.0f, 0.6f, 1.2f, 1.2f};  // waits 0.5 s, then steps of 0.3 / 0.5
    for (float expected : up) {
        Frame(0.3f);
        EXPECT_NEAR(VolumeOf(field), expected, 1e-6);
    }
}

TEST_F(MusicPlayerTest, ZeroFadeSilencesNextFrameAndRemovesAfterTheClip) {
    music->Play(town, 0.0f, 1.0f, true);
    Frame(0.5f);
    music->Play(field, 0.0f, 1.0f, true);
    // Even without a fade nothing changes inside the call for the old source: its routines first
    // run on the next frame.
    EXPECT_FLOAT_EQ(VolumeOf(town), 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf(field), 0.0f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(VolumeOf(town), 0.0f);
    EXPECT_FLOAT_EQ(VolumeOf(field), 1.0f);
    // The old source stays for its clip's 3 s.
    for (int i = 0; i < 4; ++i) Frame(0.5f);
    EXPECT_TRUE(Has(town));
    Frame(0.5f);
    EXPECT_FALSE(Has(town));
}

TEST_F(MusicPlayerTest, NoClipStillFadesOutAndLeavesASilentSource) {
    music->Play(town, 0.0f, 1.0f, true);
    Frame(0.25f);
    music->Play(nullptr, 1.0f, 1.0f, true);
    EXPECT_EQ(music->Sources().size(), 2u);
    // The old source goes after 0.5 s, on the second frame. The empty one was never started and
    // has no removal queued, so it stays.
    for (int i = 0; i < 4; ++i) Frame(0.25f);
    ASSERT_EQ(music->Sources().size(), 1u);
    EXPECT_EQ(music->Sources()[0]->clip, nullptr);
    EXPECT_FALSE(music->Sources()[0]->IsPlaying());
}

TEST_F(MusicPlayerTest, AClipThatDoesNotLoopIsRemovedAfterItsLength) {
    auto fanfare = audio->Clip("fanfare.ogg");
    music->Play(fanfare, 0.0f, 1.0f, false);
    // The removal was queued by Play with the clip's 1 s length, so 0.75 s is too early and the
    // fourth frame is exact.
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_TRUE(Has(fanfare));
    Frame(0.25f);
    EXPECT_FALSE(Has(fanfare));
}

TEST_F(MusicPlayerTest, VolumeAppliesToEverySourceAtOnce) {
    music->Play(town, 0.0f, 1.0f, true);
    Frame(0.25f);
    music->Play(field, 2.0f, 0.5f, true);  // the adjusted volume applies to the fading source too
    EXPECT_FLOAT_EQ(VolumeOf(town), 0.5f);
    // A direct volume change also reaches the new source, which was silent while waiting for its
    // fade.
    music->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(VolumeOf(town), 0.8f);
    EXPECT_FLOAT_EQ(VolumeOf(field), 0.8f);
}

TEST_F(MusicPlayerTest, MuteStopsRampsAndRemovalsAndUnmuteRestoresTheVolume) {
    music->Play(town, 0.0f, 1.0f, true);
    Frame(0.25f);
    music->Play(field, 2.0f, 0.6f, true);
    Frame(0.25f);
    music->Mute(true);
    EXPECT_EQ(music->PendingRoutines(), 0u);
    EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
    // 5 s, far beyond the 1 s after which the old source would have been removed.
    for (int i = 0; i < 20; ++i) Frame(0.25f);
    EXPECT_EQ(music->Sources().size(), 2u);  // the removal never comes
    EXPECT_FLOAT_EQ(VolumeOf(town), 0.0f);
    // Muted sources still play but hold no channel.
    EXPECT_EQ(audio->HeldChannels(ChannelKind::Music), 0);
    music->Mute(false);
    // The old source had begun to fade out, yet it returns at full music volume because its fade
    // and removal were dropped.
    EXPECT_FLOAT_EQ(VolumeOf(town), 0.6f);
    EXPECT_FLOAT_EQ(VolumeOf(field), 0.6f);
}

TEST_F(MusicPlayerTest, StopAllFadesEverythingButKeepsTheSources) {
    music->Play(town, 0.0f, 1.0f, true);
    Frame(0.25f);
    music->StopAll(0.5f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(VolumeOf(town), 0.5f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(VolumeOf(town), 0.0f);
    Frame(0.25f);
    EXPECT_EQ(music->Sources().size(), 1u);
    // Reaching volume 0 does not stop a source; StopAll queues no removal.
    EXPECT_TRUE(music->Sources()[0]->IsPlaying());
}

TEST_F(MusicPlayerTest, StopFadesAndRemovesOnlyThatClip) {
    music->Play(town, 0.0f, 1.0f, true);
    Frame(0.25f);
    music->Stop(town.get(), 0.5f);
    // No source has this clip, so the call queues nothing and the fade of the other clip is
    // unaffected.
    music->Stop(field.get(), 0.5f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(VolumeOf(town), 0.5f);
    // The fade and the removal both last 0.5 s, so the source reaches 0 and disappears in the same
    // frame.
    Frame(0.25f);
    EXPECT_FALSE(Has(town));
}

TEST_F(MusicPlayerTest, PiledUpSourcesNeverRunOutOfReservedChannels) {
    for (int i = 0; i < 8; ++i) {
        // Each switch lifts the older sources to the music volume, but the next Step silences them
        // again before it updates any source, so they never ask for a channel.
        music->Play(i % 2 ? field : town, 0.0f, 1.0f, true);
        Frame(0.1f);
    }
    // Removals wait 3 or 4 s and only 0.8 s pass, so all eight sources are still there, twice the
    // number of music channels.
    EXPECT_GT(music->Sources().size(), AudioSystem::MusicChannels);
    EXPECT_EQ(audio->HeldChannels(ChannelKind::Music), 1);
    EXPECT_EQ(mixer->ChannelsPlaying("field.ogg").size(), 1u);
}

}  // namespace
}  // namespace engine::audio

namespace engine::audio {
namespace {

TEST(MusicPlayerFrames, WithTheSceneClockCallsBeforeOrAfterStepCountFromTheNextFrame) {
    ManualClock clock;
    Scene scene(clock);
    auto m = std::make_unique<FakeMixer>();
    m->AddClip("a.ogg", 5.0f);
    AudioSystem audio(std::move(m));
    MusicPlayer before(audio, "", &scene.GetTime());
    MusicPlayer after(audio, "", &scene.GetTime());
    auto clip = audio.Clip("a.ogg");
    clock.Advance(0.25);
    scene.RunFrame();
    // Queued in the same frame number as the Step below, which therefore skips it. Without that
    // rule this player would run one frame ahead of the other.
    before.Play(clip, 1.0f, 1.0f, true);  // this frame, before its Step
    before.Step(0.25f);
    after.Step(0.25f);
    after.Play(clip, 1.0f, 1.0f, true);           // this frame, after its Step
    // The second frame completes the 0.5 s wait and takes the first step at once, so the volume is
    // 0.5 there and 1.0 on the third.
    const float expected[] = {0.0f, 0.5f, 1.0f};  // waits 0.5 s, then steps of 0.25 / 0.5
    for (float v : expected) {
        clock.Advance(0.25);
        scene.RunFrame();
        before.Step(0.25f);
        after.Step(0.25f);
        EXPECT_FLOAT_EQ(before.Sources()[0]->volume, v);
        EXPECT_FLOAT_EQ(after.Sources()[0]->volume, v);
    }
}

}  // namespace
}  // namespace engine::audio
