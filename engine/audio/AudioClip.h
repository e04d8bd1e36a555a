#pragma once

#include <string>

struct Mix_Chunk;

namespace engine::audio {

// Decoded sound data with its length. A clip without a chunk is silent: the
// stand-in for a missing file, or a clip of a mixer that plays nothing.
class AudioClip {
public:
    // Takes ownership of chunk (may be null).
    AudioClip(std::string name, Mix_Chunk* chunk, float lengthSeconds, bool placeholder = false);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    Mix_Chunk* Chunk() const { return chunk; }
    float Length() const { return lengthSeconds; }
    bool IsPlaceholder() const { return placeholder; }

private:
    std::string name;
    Mix_Chunk* chunk;
    float lengthSeconds;
    bool placeholder;
};

}  // namespace engine::audio
