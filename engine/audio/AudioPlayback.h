#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace engine::audio {

class AudioClip;

// What an audio source does, without the scene object: a clip with volume,
// loop and group, played, stopped and stepped once per frame. The volume may
// leave 0..1 (ramps are unclamped); it is clamped when sent to the mixer.
//
// Playing is logical: a silent music source keeps "playing" without holding a
// channel and takes one again (restarting its clip) when it becomes audible.
// A clip that is not looped stops after its length.
class AudioPlayback {
public:
    explicit AudioPlayback(AudioSystem& system, ChannelKind kind = ChannelKind::Effect);
    ~AudioPlayback();
    AudioPlayback(const AudioPlayback&) = delete;
    AudioPlayback& operator=(const AudioPlayback&) = delete;

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    std::string group;

    // Starts the clip from its beginning; nothing without a clip.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    // Seconds since Play.
    float Time() const { return time; }
    // Plays the clip once on an effect channel beside whatever plays, at
    // volume x volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    int ActiveOneShots() const { return static_cast<int>(oneShots.size()); }
    // The mixer channel held, or -1.
    int Channel() const { return channel; }

    // Once per frame: advances time, ends finished sounds, sends volumes.
    void Update(float deltaTime);

private:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        int channel;
        float scale;
        float time;
        float sentVolume;
    };

    void Apply();
    float Effective(float scale = 1.0f) const;

    AudioSystem& system;
    ChannelKind kind;
    bool playing = false;
    float time = 0.0f;
    int channel = -1;
    float sentVolume = -1.0f;
    std::vector<OneShot> oneShots;
};

}  // namespace engine::audio
