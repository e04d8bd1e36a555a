#pragma once

#include <string>

namespace engine::audio {

// A named volume that every source assigned to it is multiplied by.
struct MixerGroup {
    std::string name;
    float volume = 1.0f;
};

}  // namespace engine::audio
