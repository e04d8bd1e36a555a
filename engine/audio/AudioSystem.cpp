/*
 * Turns paths into cached clips, works out the volume for a sound and hands out mixer channels by
 * owner pointer. Clip and Group fill their maps on first use and nothing here erases from them, so
 * a reference from Group stays valid as long as the system lives. Acquire and Release share the
 * owners table: its index is the mixer's channel number and a null entry means free.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"

namespace engine::audio {

AudioSystem::AudioSystem(std::unique_ptr<MixerBackend> backend, std::string root)
    : backend(std::move(backend)), root(std::move(root)) {
    // The member is named through this because the parameter of the same name has already been
    // moved from.
    owners.assign(std::max(this->backend->ChannelCount(), 0), nullptr);
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& path) {
    auto it = clips.find(path);
    if (it != clips.end()) return it->second;
    namespace fs = std::filesystem;
    fs::path base = root.empty() ? fs::path(path) : fs::path(root) / path;
    std::string file = base.string();
    // The empty extension comes first, so an existing file wins as given. If nothing matches on
    // disk, the bare path still goes to the backend, which decides.
    for (const char* ext : {"", ".ogg", ".wav"}) {
        if (fs::is_regular_file(base.string() + ext)) {
            file = base.string() + ext;
            break;
        }
    }
    std::shared_ptr<const AudioClip> clip;
    try {
        clip = backend->Load(file);
    } catch (const AudioError& e) {
        Log::Warning(fmt::format("Missing sound \"{}\" ({}); playing silence", path, e.what()));
        clip = std::make_shared<AudioClip>(path, nullptr, 0.0f, true);
    }
    // The silent clip is cached too, which is why a second request does not warn again.
    clips[path] = clip;
    return clip;
}

MixerGroup& AudioSystem::Group(const std::string& name) {
    auto it = groups.find(name);
    if (it == groups.end()) it = groups.emplace(name, MixerGroup{name, 1.0f}).first;
    return it->second;
}

float AudioSystem::EffectiveVolume(float volume, const std::string& group) const {
    float v = std::clamp(volume, 0.0f, 1.0f) * std::clamp(masterVolume, 0.0f, 1.0f);
    if (!group.empty()) {
        auto it = groups.find(group);
        // An unknown group counts as volume 1 and is not created here.
        if (it != groups.end()) v *= std::clamp(it->second.volume, 0.0f, 1.0f);
    }
    return v;
}

int AudioSystem::Acquire(ChannelKind kind, const void* owner) {
    int first = kind == ChannelKind::Music ? 0 : MusicChannels;
    int last = kind == ChannelKind::Music ? MusicChannels : MusicChannels + EffectChannels;
    // A mixer with fewer channels shortens the pools: with 10, effects get 4 to 9; with 3, they
    // get none.
    last = std::min(last, static_cast<int>(owners.size()));
    for (int c = first; c < last; ++c) {
        if (!owners[c]) {
            owners[c] = owner;
            return c;
        }
    }
    return -1;
}

void AudioSystem::Release(int channel, const void* owner) {
    // The owner check keeps a late release by a former holder from stopping the sound that has the
    // channel now.
    if (channel < 0 || channel >= static_cast<int>(owners.size()) || owners[channel] != owner) return;
    backend->Stop(channel);
    owners[channel] = nullptr;
}

int AudioSystem::HeldChannels(ChannelKind kind) const {
    int first = kind == ChannelKind::Music ? 0 : MusicChannels;
    int last = std::min(kind == ChannelKind::Music ? MusicChannels : MusicChannels + EffectChannels,
                        static_cast<int>(owners.size()));
    int n = 0;
    for (int c = first; c < last; ++c) n += owners[c] != nullptr;
    return n;
}

}  // namespace engine::audio
