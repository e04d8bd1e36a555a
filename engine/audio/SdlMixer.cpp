/*
 * Loads, plays and stops sounds through SDL_mixer on channels the caller picks. The constructor
 * opens the output and stores its actual format, which Load later needs to turn a byte count into
 * seconds. If the default driver fails, the dummy one is opened instead, so the other methods need
 * no muted case.
 */
#include "engine/audio/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include "engine/core/Log.h"

#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"

namespace engine::audio {

namespace {

bool OpenOn(const char* driver) {
    // Override priority outranks the SDL_AUDIODRIVER environment variable, so the retry gets
    // "dummy" even if the environment names another driver.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Balances the init above, so a second attempt starts the subsystem afresh with its new
        // driver hint.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

SdlMixer::SdlMixer(int channels) : channels(channels) {
    if (OpenOn(nullptr)) {
        const char* name = SDL_GetCurrentAudioDriver();
        device = name && std::strcmp(name, "dummy") != 0;
    } else {
        Log::Warning(fmt::format("No audio device ({}); sound is muted", SDL_GetError()));
        if (!OpenOn("dummy")) throw AudioError(std::string("Cannot open any audio driver: ") + Mix_GetError());
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(channels);
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &outputChannels);
    bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
}

SdlMixer::~SdlMixer() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlMixer::Load(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) throw AudioError("Cannot read sound " + path + ": " + Mix_GetError());
    // Mix_LoadWAV has converted the samples to the output format, so that format gives the frame
    // size: with 16-bit stereo at 44100 Hz, 176400 bytes / 4 = 44100 frames, or 1 second.
    double frames = static_cast<double>(chunk->alen) / (bytesPerSample * outputChannels);
    return std::make_shared<AudioClip>(path, chunk, static_cast<float>(frames / frequency));
}

void SdlMixer::Play(int channel, const AudioClip& clip, bool loop) {
    if (!clip.Chunk()) return;
    if (Mix_PlayChannel(channel, clip.Chunk(), loop ? -1 : 0) < 0)
        Log::Warning(fmt::format("Cannot play {}: {}", clip.Name(), Mix_GetError()));
}

void SdlMixer::Stop(int channel) { Mix_HaltChannel(channel); }

void SdlMixer::SetVolume(int channel, float volume) {
    // MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

bool SdlMixer::IsPlaying(int channel) const { return Mix_Playing(channel) != 0; }

}  // namespace engine::audio
