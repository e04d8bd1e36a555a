#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Scene;
}
class NetworkManagerMMO;

// The world's scene file as the program, the bot and the tests load it: its
// objects, navigation and colliders. The manager it holds comes inactive, so
// that its owner configures it before it is made (its creation runs the
// headless start).
class WorldScene {
public:
    // Loads scenesRoot/<name>.json into scene; throws when the file holds no
    // manager, or holds it active.
    static NetworkManagerMMO& Load(engine::Scene& scene, const std::string& name,
                                   const std::filesystem::path& scenesRoot);
    static NetworkManagerMMO& Load(engine::Scene& scene, const std::string& name);
};
