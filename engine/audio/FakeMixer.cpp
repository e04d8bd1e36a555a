/*
 * Keeps the state of each mixer channel in memory so that tests can read back what was played.
 * Load builds clips from the lengths given to AddClip, and a sound goes on until Stop or Finish,
 * since no time passes here. Methods that take a channel number look it up with at(), so a bad
 * index throws std::out_of_range.
 */
#include "engine/audio/FakeMixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"

namespace engine::audio {

FakeMixer::FakeMixer(int channels, bool device) : channels(channels), device(device) {}

void FakeMixer::AddClip(const std::string& path, float lengthSeconds) { clips[path] = lengthSeconds; }

void FakeMixer::Finish(int channel) { channels.at(channel).playing = false; }

std::vector<int> FakeMixer::ChannelsPlaying(const std::string& clip) const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(channels.size()); ++i)
        if (channels[i].playing && channels[i].clip == clip) out.push_back(i);
    return out;
}

std::shared_ptr<AudioClip> FakeMixer::Load(const std::string& path) {
    auto it = clips.find(path);
    // Same exception as an unreadable file, which lets tests reach the silent clip.
    if (it == clips.end()) throw AudioError("Cannot read sound " + path);
    return std::make_shared<AudioClip>(path, nullptr, it->second);
}

// The volume and its history are left alone, so volumes can span several sounds on one channel.
void FakeMixer::Play(int channel, const AudioClip& clip, bool loop) {
    Channel& c = channels.at(channel);
    c.clip = clip.Name();
    c.playing = true;
    c.loop = loop;
    ++c.plays;
}

void FakeMixer::Stop(int channel) { channels.at(channel).playing = false; }

void FakeMixer::SetVolume(int channel, float volume) {
    Channel& c = channels.at(channel);
    c.volume = volume;
    c.volumes.push_back(volume);
}

bool FakeMixer::IsPlaying(int channel) const { return channels.at(channel).playing; }

}  // namespace engine::audio
