/*
 * Reads a list of templates and positions from scene data and turns it into live networked objects
 * on the server. SpawnAll works in two passes: it resolves each template first, then instantiates
 * and spawns, so a bad entry throws before an object exists. `spawned` runs parallel to `spawns`
 * by index, which is what lets a repeated call fill just the gaps.
 */
#include "game/login/ServerSpawner.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/NetworkServer.h"
#include "game/content/AssetJson.h"

void ServerSpawner::DeclareFields(engine::FieldTable& fields) {
    fields.Custom<ServerSpawner>(
        "spawns",
        [](ServerSpawner& self, const nlohmann::json& j) {
            // Loading replaces the list and does not add to it.
            self.spawns.clear();
            for (const nlohmann::json& item : j) {
                // Has to exist before the reads below, since RejectUnread refuses the keys that
                // none of them asked for.
                AssetJson::KeyLog keys;
                Entry entry;
                AssetJson::Read(item, "template", entry.templatePath);
                std::vector<float> at;
                AssetJson::Read(item, "position", at);
                if (entry.templatePath.empty()) throw std::invalid_argument("spawns: an entry names no template");
                if (at.size() != 2)
                    throw std::invalid_argument("spawns: " + entry.templatePath + ": position is not [x, y]");
                entry.position = {at[0], at[1]};
                keys.RejectUnread(item);
                self.spawns.push_back(std::move(entry));
            }
        },
        [](const ServerSpawner& self) {
            nlohmann::json list = nlohmann::json::array();
            for (const Entry& entry : self.spawns)
                list.push_back({{"template", entry.templatePath}, {"position", {entry.position.x, entry.position.y}}});
            return list;
        });
}

void ServerSpawner::SpawnAll(engine::net::NetworkServer& server, engine::Resources& resources,
                             const std::vector<std::string>& spawnable) {
    std::vector<const engine::Template*> templates;
    for (const Entry& entry : spawns) {
        if (std::find(spawnable.begin(), spawnable.end(), entry.templatePath) == spawnable.end())
            throw std::invalid_argument("ServerSpawner '" + Name() + "': template '" + entry.templatePath +
                                        "' is not spawnable");
        const engine::Template* found = resources.LoadPath<engine::Template>(entry.templatePath);
        if (!found)
            throw std::invalid_argument("ServerSpawner '" + Name() + "': no template at '" + entry.templatePath + "'");
        templates.push_back(found);
    }
    // Keeps the handles of earlier calls and adds empty ones, so entries must not be reordered
    // between calls.
    spawned.resize(spawns.size());
    for (size_t i = 0; i < spawns.size(); ++i) {
        // An object that is still alive is left alone; a destroyed one gives null here and is made
        // again.
        if (spawned[i].Get()) continue;
        engine::GameObject& object =
            GetScene().Instantiate(*templates[i], {spawns[i].position.x, spawns[i].position.y, 0.0f}, {0, 0, 0});
        server.Spawn(object);
        spawned[i] = engine::Handle<engine::GameObject>(&object);
    }
}
