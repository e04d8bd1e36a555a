#pragma once

namespace engine {
class ComponentRegistry;
}

namespace engine::audio {

// Makes "AudioSource" nameable in templates and scenes, with its authored
// fields. The program calls it once at start-up, before loading any template.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine::audio
