/*
 * Takes the few parts a bot needs straight from the scene's JSON, without building any objects. It
 * goes through the components of the listed objects for the network manager; if there are several,
 * the last one's templates win.
 */
#include "bench/swarm/SwarmWorld.h"

#include <fstream>
#include <stdexcept>

SwarmWorld SwarmWorld::Read(const std::filesystem::path& assets, const std::string& scene) {
    const std::filesystem::path file = assets / "Scenes" / (scene + ".json");
    std::ifstream in(file);
    if (!in) throw std::runtime_error("no scene file " + file.string());
    const nlohmann::json json = nlohmann::json::parse(in);
    SwarmWorld world;
    // A scene without this section gets an empty object, so callers can look up keys in it without
    // a check.
    world.navigation = json.value("navigation", nlohmann::json::object());
    bool manager = false;
    for (const nlohmann::json& object : json.value("objects", nlohmann::json::array())) {
        for (const nlohmann::json& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") != "NetworkManagerMMO") continue;
            manager = true;
            world.playerTemplates = component.value("playerTemplates", std::vector<std::string>());
            world.spawnTemplates = component.value("spawnTemplates", std::vector<std::string>());
        }
    }
    // Only the manager itself is required; one without template lists leaves them empty.
    if (!manager) throw std::runtime_error(file.string() + " holds no NetworkManagerMMO");
    return world;
}
