#pragma once

#include "engine/audio/MixerBackend.h"

namespace engine::audio {

// SDL_mixer on the system's audio device, or on SDL's dummy driver when there
// is none (or SDL_AUDIODRIVER=dummy): everything then plays into nothing and
// HasDevice() is false. Initialises the SDL audio subsystem; a dedicated server
// never creates one.
class SdlMixer : public MixerBackend {
public:
    explicit SdlMixer(int channels = 36);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    bool HasDevice() const override { return device; }
    int ChannelCount() const override { return channels; }
    std::shared_ptr<AudioClip> Load(const std::string& path) override;
    void Play(int channel, const AudioClip& clip, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;

private:
    int channels;
    bool device = false;
    int frequency = 0;
    int outputChannels = 0;
    int bytesPerSample = 0;
};

}  // namespace engine::audio
