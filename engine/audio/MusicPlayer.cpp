/*
 * Cross-fades music by queuing timed routines on playback sources and advancing them once per
 * frame. Play, Stop and StopAll queue fades, and the first two also queue removals; Step runs what
 * is due and then updates the sources, so a ramp's new volume is acted on in the same frame.
 * Routines point at sources they do not own, so a removal must clear those pointers before the
 * source is destroyed.
 */
#include "engine/audio/MusicPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace engine::audio {

namespace {

// Waits compare accumulated frame times; allow for float steps summing short.
constexpr double kWaitEpsilon = 1e-6;

}  // namespace

MusicPlayer::MusicPlayer(AudioSystem& system, std::string group, const Time* time)
    : system(system), group(std::move(group)), time(time) {}

int64_t MusicPlayer::CurrentFrame() const { return time ? time->FrameCount() : frame; }

void MusicPlayer::Play(std::shared_ptr<const AudioClip> clip, float fadeDuration, float adjustVolume, bool loop) {
    auto added = std::make_unique<AudioPlayback>(system, ChannelKind::Music);
    added->group = group;
    added->volume = Volume();
    AudioPlayback* fresh = added.get();
    float half = fadeDuration * 0.5f;
    for (const auto& s : sources) {
        if (!s->IsPlaying()) continue;
        if (fadeDuration > 0.0f) {
            Fade(s.get(), 0.0f, 0.0f, half);
            Remove(s.get(), half);
        } else {
            Fade(s.get(), 0.0f, 0.0f, 0.0f);
            Remove(s.get(), 0.0f);
        }
    }
    sources.push_back(std::move(added));
    // This also overwrites sources that are about to fade out. Their ramps measure the distance
    // when they start, so after a change from 1.0 to 0.5 they fall from 0.5.
    SetVolume(adjustVolume);
    if (!clip) return;
    // Must follow SetVolume, which has just given the new source the full music volume.
    fresh->volume = 0.0f;
    fresh->clip = std::move(clip);
    fresh->loop = loop;
    fresh->Play();
    if (fadeDuration > 0.0f)
        Fade(fresh, Volume(), half, half);
    else
        Fade(fresh, Volume(), 0.0f, fadeDuration);
    // Zero delay means the clip's length, so a 1 s clip is removed once 1 s of later frames has
    // passed.
    if (!loop) Remove(fresh, 0.0f);
}

void MusicPlayer::Stop(const AudioClip* clip, float fadeDuration) {
    for (const auto& s : sources) {
        if (!s->IsPlaying() || s->clip.get() != clip) continue;
        Fade(s.get(), 0.0f, 0.0f, fadeDuration);
        Remove(s.get(), fadeDuration);
    }
}

void MusicPlayer::StopAll(float fadeDuration) {
    for (const auto& s : sources)
        if (s->IsPlaying()) Fade(s.get(), 0.0f, 0.0f, fadeDuration);
}

void MusicPlayer::SetVolume(float v) {
    volume = v;
    for (const auto& s : sources) s->volume = Volume();
}

void MusicPlayer::Mute(bool mute) {
    if (mute) {
        // Fades left in the list would write over the zeros set below.
        routines.clear();
        for (const auto& s : sources) s->volume = 0.0f;
        muted = true;
    } else {
        muted = false;
        for (const auto& s : sources) s->volume = Volume();
    }
}

void MusicPlayer::Fade(AudioPlayback* source, float to, float delay, float duration) {
    Routine r{Routine::Kind::Fade, source};
    r.target = to;
    r.delay = delay;
    r.duration = duration;
    r.createdAt = CurrentFrame();
    routines.push_back(r);
}

void MusicPlayer::Remove(AudioPlayback* source, float delay) {
    Routine r{Routine::Kind::Remove, source};
    // A removal without delay waits for the end of the clip.
    r.delay = delay > 0.0f ? delay : (source->clip ? source->clip->Length() : 0.0f);
    r.createdAt = CurrentFrame();
    routines.push_back(r);
}

// Compares addresses without dereferencing, so a cleared (null) pointer simply gives false.
bool MusicPlayer::Exists(const AudioPlayback* source) const {
    return source && std::any_of(sources.begin(), sources.end(), [&](const auto& s) { return s.get() == source; });
}

bool MusicPlayer::Advance(Routine& r, float dt) {
    if (r.waiting) {
        r.waited += dt;
        if (r.waited + kWaitEpsilon < r.delay) return false;
        r.waiting = false;
        if (!Exists(r.source)) return true;
        if (r.kind == Routine::Kind::Remove) {
            // The routine r is in the list too, so the loop below nulls r.source; this copy keeps
            // the address for the lookup.
            AudioPlayback* gone = r.source;
            // Other routines of this source end at their next step; clearing
            // them keeps a later source at the same address out of their reach.
            for (Routine& other : routines)
                if (other.source == gone) other.source = nullptr;
            auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.get() == gone; });
            sources.erase(it);
            return true;
        }
        if (r.duration <= 0.0f) {
            r.source->volume = r.target;
            return true;
        }
        // Measured when the wait ends, not when the fade was queued, so volume changes made in
        // between count. The first ramp step follows in the same call.
        r.difference = r.target - r.source->volume;
    }
    if (!Exists(r.source)) return true;
    // With no distance to cover, the target test below would end the fade at once, so elapsed time
    // decides instead.
    if (r.difference == 0.0f) {
        r.rampTime += dt;
        return r.rampTime + kWaitEpsilon >= r.duration;
    }
    // From 1 to 0 over 0.5 s, a 0.3 s frame moves the volume by -0.6, to 0.4 and then -0.2, where
    // the ramp ends.
    r.source->volume += r.difference * dt / r.duration;
    return r.difference > 0.0f ? r.source->volume >= r.target : r.source->volume <= r.target;
}

void MusicPlayer::Step(float dt) {
    ++frame;
    int64_t now = CurrentFrame();
    for (auto it = routines.begin(); it != routines.end();) {
        // Routines queued in the current frame are skipped until the next one, whether they were
        // queued before or after this call.
        if (it->createdAt < now && Advance(*it, dt))
            it = routines.erase(it);
        else
            ++it;
    }
    // Runs after the routines, so sources silenced above are updated with their new volume.
    for (const auto& s : sources) s->Update(dt);
}

}  // namespace engine::audio
