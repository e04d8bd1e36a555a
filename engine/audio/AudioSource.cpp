/*
 * Passes the component's public fields to an AudioPlayback, which does the playing. OnCreate makes
 * the playback only if the scene has an AudioSystem; without one it stays null and the calls do
 * nothing. Play, PlayOneShot and Tick call Sync first, so a field changed in code takes effect at
 * the next of these.
 */
#include "engine/audio/AudioSource.h"

#include <stdexcept>

#include "engine/audio/AudioPlayback.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine::audio {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::DeclareFields(FieldTable& fields) {
    fields.Custom<AudioSource>(
        "clip",
        [](AudioSource& s, const nlohmann::json& j) {
            if (!j.is_null() && !j.is_string())
                throw std::invalid_argument("a clip must be a sound path or null, not " + j.dump());
            s.clipPath = j.is_null() ? std::string() : j.get<std::string>();
            // Drops the loaded clip, or Sync would go on using it in place of the new path.
            s.clip = nullptr;
        },
        [](const AudioSource& s) { return s.clipPath.empty() ? nlohmann::json(nullptr) : nlohmann::json(s.clipPath); });
    fields.Custom<AudioSource>(
        "volume",
        [](AudioSource& s, const nlohmann::json& j) {
            if (!j.is_number() || !(j.get<float>() >= 0.0f && j.get<float>() <= 1.0f))
                throw std::invalid_argument("a volume must be a number in 0..1, not " + j.dump());
            s.volume = j.get<float>();
        },
        [](const AudioSource& s) { return nlohmann::json(s.volume); });
    fields.Field("loop", &AudioSource::loop);
    fields.Field("group", &AudioSource::group);
    fields.Field("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::OnCreate() {
    system = GetScene().FindService<AudioSystem>();
    if (system) playback = std::make_unique<AudioPlayback>(*system, ChannelKind::Effect);
}

void AudioSource::Sync() {
    // Needs a non-null system, so the callers check playback first. A clip set to null is loaded
    // again while clipPath names one; only with an empty path does clearing it end the sound.
    if (!clip && !clipPath.empty()) clip = system->Clip(clipPath);
    playback->clip = clip;
    playback->volume = volume;
    playback->loop = loop;
    playback->group = group;
}

void AudioSource::Play() {
    if (!playback) return;
    Sync();
    playback->Play();
}

void AudioSource::Stop() {
    if (playback) playback->Stop();
}

bool AudioSource::IsPlaying() const { return playback && playback->IsPlaying(); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!playback) return;
    Sync();
    playback->PlayOneShot(std::move(oneShot), volumeScale);
}

float AudioSource::Time() const { return playback ? playback->Time() : 0.0f; }

void AudioSource::OnEnable() {
    // Tied to enabling and not to creation, so a source on an inactive object waits until the
    // object is activated.
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Tick() {
    if (!playback) return;
    Sync();
    playback->Update(GetTime().DeltaTime());
}

}  // namespace engine::audio
