#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/MixerGroup.h"

namespace engine::audio {

class AudioClip;

enum class ChannelKind { Music, Effect };

// The client's sound: one mixer, the clip cache, mixer groups and the channel
// pools. Music plays as chunks on MusicChannels reserved channels (SDL_mixer's
// one music stream cannot overlap two tracks for a cross-fade); effects and
// one-shots use EffectChannels more.
class AudioSystem {
public:
    static constexpr int MusicChannels = 4;
    static constexpr int EffectChannels = 32;

    // root: folder that clip paths are relative to ("" for paths as given).
    explicit AudioSystem(std::unique_ptr<MixerBackend> backend, std::string root = "");

    MixerBackend& Backend() { return *backend; }
    bool HasDevice() const { return backend->HasDevice(); }

    // Cached by path. The path may omit the extension (".ogg", then ".wav" is
    // tried). A missing or unreadable file warns once and gives a silent clip
    // of length 0.
    std::shared_ptr<const AudioClip> Clip(const std::string& path);

    // Created on first use with volume 1.
    MixerGroup& Group(const std::string& name);
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float volume) { masterVolume = volume; }
    // clamp(volume) x group x master, as sent to the mixer.
    float EffectiveVolume(float volume, const std::string& group) const;

    // A free channel of that pool for owner, or -1 when all are taken.
    int Acquire(ChannelKind kind, const void* owner);
    // Stops the channel and frees it, if owner holds it.
    void Release(int channel, const void* owner);
    int HeldChannels(ChannelKind kind) const;

private:
    std::unique_ptr<MixerBackend> backend;
    std::string root;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    std::map<std::string, MixerGroup> groups;
    std::vector<const void*> owners;
    float masterVolume = 1.0f;
};

}  // namespace engine::audio
