#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/MixerBackend.h"

namespace engine::audio {

// A mixer for tests: clips are registered with a length, channels remember
// what they play and every volume they were given; a test ends a sound with
// Finish().
class FakeMixer : public MixerBackend {
public:
    struct Channel {
        std::string clip;
        bool playing = false;
        bool loop = false;
        float volume = 1.0f;
        std::vector<float> volumes;  // every SetVolume, in order
        int plays = 0;
    };

    explicit FakeMixer(int channels = 36, bool device = true);

    // Makes Load(path) succeed with a clip of that length.
    void AddClip(const std::string& path, float lengthSeconds);
    void Finish(int channel);
    const Channel& At(int channel) const { return channels.at(channel); }
    // Channels currently playing the clip.
    std::vector<int> ChannelsPlaying(const std::string& clip) const;

    bool HasDevice() const override { return device; }
    int ChannelCount() const override { return static_cast<int>(channels.size()); }
    std::shared_ptr<AudioClip> Load(const std::string& path) override;
    void Play(int channel, const AudioClip& clip, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;

private:
    std::vector<Channel> channels;
    std::map<std::string, float> clips;
    bool device;
};

}  // namespace engine::audio
