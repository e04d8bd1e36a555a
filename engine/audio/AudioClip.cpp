/*
 * Stores a clip's data and frees its chunk with the clip; a silent clip has nothing to free.
 */
#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

namespace engine::audio {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, float lengthSeconds, bool placeholder)
    : name(std::move(name)), chunk(chunk), lengthSeconds(lengthSeconds), placeholder(placeholder) {}

AudioClip::~AudioClip() {
    if (chunk) Mix_FreeChunk(chunk);
}

}  // namespace engine::audio
