/*
 * Keeps one main sound and a list of one-shots in step with the mixer's channels. Play and Stop
 * set the logical state, Apply matches channel and volume to it, and Update must run each frame to
 * move time on and end sounds. A channel acquired here is also released here, and sentVolume holds
 * the last volume sent, so that an unchanged one is not sent again.
 */
#include "engine/audio/AudioPlayback.h"

#include "engine/audio/AudioClip.h"

namespace engine::audio {

AudioPlayback::AudioPlayback(AudioSystem& system, ChannelKind kind) : system(system), kind(kind) {}

AudioPlayback::~AudioPlayback() {
    Stop();
    // Stop covers only the main channel; one-shots outlive it until here.
    for (const OneShot& s : oneShots) system.Release(s.channel, this);
}

float AudioPlayback::Effective(float scale) const { return system.EffectiveVolume(volume * scale, group); }

void AudioPlayback::Play() {
    system.Release(channel, this);
    channel = -1;
    playing = clip != nullptr;
    time = 0.0f;
    sentVolume = -1.0f;
    if (playing) Apply();
}

void AudioPlayback::Stop() {
    system.Release(channel, this);
    channel = -1;
    playing = false;
}

void AudioPlayback::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    oneShots.push_back({std::move(oneShot), -1, volumeScale, 0.0f, -1.0f});
    OneShot& s = oneShots.back();
    // Without a channel the one-shot is dropped, whereas the main sound stays playing and Apply
    // asks again each frame.
    s.channel = system.Acquire(ChannelKind::Effect, this);
    if (s.channel < 0) {
        oneShots.pop_back();
        return;
    }
    s.sentVolume = Effective(s.scale);
    system.Backend().SetVolume(s.channel, s.sentVolume);
    system.Backend().Play(s.channel, *s.clip, false);
}

void AudioPlayback::Apply() {
    float v = Effective();
    // Silent music gives its channel back so that sources piling up in a
    // cross-fade never run out of the reserved ones.
    bool wantChannel = playing && (kind == ChannelKind::Effect || v > 0.0f);
    if (wantChannel && channel < 0) {
        channel = system.Acquire(kind, this);
        if (channel >= 0) {
            system.Backend().SetVolume(channel, v);
            sentVolume = v;
            system.Backend().Play(channel, *clip, loop);
        }
    } else if (!wantChannel && channel >= 0) {
        system.Release(channel, this);
        channel = -1;
    }
    if (channel >= 0 && v != sentVolume) {
        system.Backend().SetVolume(channel, v);
        sentVolume = v;
    }
}

void AudioPlayback::Update(float deltaTime) {
    // The clip taken away while playing ends the sound.
    if (playing && !clip) Stop();
    if (playing) {
        time += deltaTime;
        // Time runs from Play even without a channel, so a sound that never got one still ends: a
        // length of 0.5 with steps of 0.2 ends on the third, at 0.6.
        bool ended = !loop && time >= clip->Length();
        // The mixer may finish a little earlier than our clock; trust it for unlooped sounds.
        if (!loop && channel >= 0 && !system.Backend().IsPlaying(channel)) ended = true;
        if (ended) Stop();
    }
    // Tested again because Stop above may have ended the sound.
    if (playing) Apply();

    for (size_t i = 0; i < oneShots.size();) {
        OneShot& s = oneShots[i];
        s.time += deltaTime;
        if (s.time >= s.clip->Length() || !system.Backend().IsPlaying(s.channel)) {
            system.Release(s.channel, this);
            // The next entry moves into slot i, so i stays.
            oneShots.erase(oneShots.begin() + static_cast<long>(i));
            continue;
        }
        float v = Effective(s.scale);
        if (v != s.sentVolume) {
            system.Backend().SetVolume(s.channel, v);
            s.sentVolume = v;
        }
        ++i;
    }
}

}  // namespace engine::audio
