#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioPlayback.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine::audio {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::OnCreate() {
    if (AudioSystem* system = GetScene().FindService<AudioSystem>())
        playback = std::make_unique<AudioPlayback>(*system, ChannelKind::Effect);
}

void AudioSource::Sync() {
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
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Tick() {
    if (!playback) return;
    Sync();
    playback->Update(GetTime().DeltaTime());
}

}  // namespace engine::audio
