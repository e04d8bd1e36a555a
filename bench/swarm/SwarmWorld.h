#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What a swarm bot needs of the world's scene file without loading it: the
// navigation section (its client walks the same mesh) and the manager's
// player and spawn templates (the copies its client can make).
struct SwarmWorld {
    nlohmann::json navigation;
    std::vector<std::string> playerTemplates;
    std::vector<std::string> spawnTemplates;

    // Reads <assets>/Scenes/<scene>.json; throws naming the file when it is
    // missing or holds no network manager.
    static SwarmWorld Read(const std::filesystem::path& assets, const std::string& scene);
};
