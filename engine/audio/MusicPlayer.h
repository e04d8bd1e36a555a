#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/audio/AudioPlayback.h"

namespace engine {
class Time;
}

namespace engine::audio {

class AudioClip;

// Background music that switches between clips with a cross-fade. Each switch
// adds a source; the sources that were playing fade out over half the fade and
// are removed after half the fade (after their clip's length when the fade is
// 0); the new source starts silent and fades in over the second half. Ramps are
// linear per frame and unclamped; the last step may overshoot.
//
// Step() runs once per frame. A wait started in a frame counts from the next
// frame, so a wait of 0 ends on the next frame. With a Time the frame is the
// scene's frame number, so calls may come before or after Step in a frame;
// without one each Step starts a frame and calls belong to the frame of the
// last Step.
class MusicPlayer {
public:
    explicit MusicPlayer(AudioSystem& system, std::string group = "", const Time* time = nullptr);

    // Switch to clip (null: only fade out what plays, leaving a silent source).
    void Play(std::shared_ptr<const AudioClip> clip, float fadeDuration, float adjustVolume, bool loop);
    // Every playing source of that clip fades out over fadeDuration and is
    // removed after it (after the clip's length when fadeDuration <= 0).
    void Stop(const AudioClip* clip, float fadeDuration);
    // Every playing source fades out to 0; they stay in the list.
    void StopAll(float fadeDuration);
    // The music volume, applied to every source at once.
    void SetVolume(float volume);
    // 0 while muted.
    float Volume() const { return muted ? 0.0f : volume; }
    // true: every ramp and removal stops, every source goes silent.
    // false: every source takes the music volume again.
    void Mute(bool mute);
    bool IsMuted() const { return muted; }

    void Step(float deltaTime);

    const std::vector<std::unique_ptr<AudioPlayback>>& Sources() const { return sources; }
    size_t PendingRoutines() const { return routines.size(); }

private:
    struct Routine {
        enum class Kind { Fade, Remove } kind;
        AudioPlayback* source;
        float target = 0.0f;
        float delay = 0.0f;
        float duration = 0.0f;
        double waited = 0.0;
        bool waiting = true;
        float difference = 0.0f;
        double rampTime = 0.0;  // for a fade with nothing to change
        int64_t createdAt = 0;
    };

    void Fade(AudioPlayback* source, float to, float delay, float duration);
    void Remove(AudioPlayback* source, float delay);
    bool Exists(const AudioPlayback* source) const;
    // Advances one routine by one frame; true when it has finished.
    bool Advance(Routine& r, float deltaTime);
    int64_t CurrentFrame() const;

    AudioSystem& system;
    std::string group;
    float volume = 1.0f;
    bool muted = false;
    const Time* time;
    int64_t frame = 0;
    std::vector<std::unique_ptr<AudioPlayback>> sources;
    std::list<Routine> routines;
};

}  // namespace engine::audio
