#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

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

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    // Mixer group name ("" for none).
    std::string group;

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

    std::unique_ptr<AudioPlayback> playback;
};

}  // namespace engine::audio
