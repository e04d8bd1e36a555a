#pragma once

#include <string>

namespace engine {
class Scene;
}
class Player;

// Look-ups the add-on features share.
struct VOK_Tools {
    // The player online on the scene's side under that character name; none
    // for an empty or blank name.
    static Player* FindOnlinePlayerByName(engine::Scene& scene, const std::string& playerName);
};
