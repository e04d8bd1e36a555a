#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class FieldTable;
}

namespace engine::audio {

class AudioClip;
class AudioPlayback;
class AudioSystem;

// A sound on a scene object: clip, volume (0..1, settable every frame), loop,
// play, stop, is-playing and one-shots. Works through the scene's AudioSystem
// service; in a scene without one (a server) it plays nothing. Disabling the
// component stops it.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    // Played when set; otherwise clipPath (as AudioSystem::Clip takes it) is
    // loaded when the source first plays or steps in a scene with audio.
    std::shared_ptr<const AudioClip> clip;
    std::string clipPath;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    // Mixer group name ("" for none).
    std::string group;

    // Authored: "clip" (the clipPath, null for none), "volume" (0..1), "loop",
    // "group" and "playOnAwake". A copy keeps the path, not a clip set in code.
    static void DeclareFields(FieldTable& fields);

    void Play();
    void Stop();
    bool IsPlaying() const;
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    // Seconds since Play.
    float Time() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

private:
    void Sync();

    AudioSystem* system = nullptr;
    std::unique_ptr<AudioPlayback> playback;
};

}  // namespace engine::audio
