/*
 * Runs the mixer on real files but without sound hardware. The fixture writes a short WAV into a
 * temporary directory named after the process id, so parallel runs do not collide, and removes it
 * afterwards. One test follows a clip from disk through AudioSystem and AudioPlayback to a mixer
 * channel; the other checks that a broken file ends in AudioError.
 */
#include "engine/audio/SdlMixer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/audio/AudioSystem.h"

namespace engine::audio {
namespace {

// A mono 16-bit PCM WAV of a square wave.
void WriteWav(const std::filesystem::path& path, int rate, float seconds) {
    int samples = static_cast<int>(rate * seconds);
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 36 header bytes remain, plus 2 per sample. For
    // 11025 samples that is 22086.
    u32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, samples * 2);
    // The sign flips every 50 samples, so a full wave takes 100: 220.5 Hz at a rate of 22050.
    for (int i = 0; i < samples; ++i) u16(o, static_cast<uint16_t>((i / 50) % 2 ? 8000 : -8000));
}

class SdlMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = std::filesystem::temp_directory_path() / ("haneul_audio_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "BGM");
        WriteWav(dir / "BGM/Town.wav", 22050, 0.5f);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(SdlMixerTest, DummyDriverLoadsClipsWithTheirLengthAndPlaysThem) {
    AudioSystem audio(std::make_unique<SdlMixer>(), dir.string());
    EXPECT_FALSE(audio.HasDevice());
    // Ties the constructor's default of 36 channels to the two counts AudioSystem divides them
    // into.
    EXPECT_EQ(audio.Backend().ChannelCount(), AudioSystem::MusicChannels + AudioSystem::EffectChannels);
    auto clip = audio.Clip("BGM/Town");  // extension found on disk
    ASSERT_FALSE(clip->IsPlaceholder());
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);

    AudioPlayback music(audio, ChannelKind::Music);
    music.clip = clip;
    // Looping keeps the half-second clip from ending before the check below.
    music.loop = true;
    music.volume = 0.5f;
    music.Play();
    // Must stop the test on failure: Mix_Playing takes -1 as a question about all channels.
    ASSERT_GE(music.Channel(), 0);
    EXPECT_TRUE(audio.Backend().IsPlaying(music.Channel()));
    music.Stop();
    EXPECT_FALSE(audio.Backend().IsPlaying(0));
}

TEST_F(SdlMixerTest, UnreadableFilesThrow) {
    SdlMixer mixer;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Load opens the file.
    std::ofstream(dir / "bad.ogg") << "not a sound";
    EXPECT_THROW(mixer.Load((dir / "bad.ogg").string()), AudioError);
}

}  // namespace
}  // namespace engine::audio
