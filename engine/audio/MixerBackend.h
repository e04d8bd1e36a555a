#pragma once

#include <memory>
#include <string>

namespace engine::audio {

class AudioClip;

// The channels that sounds play on. SdlMixer drives SDL_mixer; FakeMixer
// records what it is told, for tests. Volumes are 0..1 (already clamped).
class MixerBackend {
public:
    virtual ~MixerBackend() = default;

    // False when no real output device is open (dummy driver): sounds are
    // mixed into nothing, and callers report volume 0.
    virtual bool HasDevice() const = 0;
    virtual int ChannelCount() const = 0;
    // Throws AudioError when the file cannot be read.
    virtual std::shared_ptr<AudioClip> Load(const std::string& path) = 0;
    virtual void Play(int channel, const AudioClip& clip, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual bool IsPlaying(int channel) const = 0;
};

}  // namespace engine::audio
