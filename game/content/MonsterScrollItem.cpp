/*
 * Reads a list of monster entries from an item's JSON and, when the item is used, places those
 * monsters around the player and spawns them on the player's server. Load fills the list and Use
 * only reads it, so one item definition serves every player. Use needs a player who is spawned on
 * a server.
 */
#include "game/content/MonsterScrollItem.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "game/actors/base/PlayerBase.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"

void MonsterScrollItem::Use(PlayerBase& player, int32_t inventoryIndex) const {
    // Comes before the base use, so a refused scroll costs nothing.
    if (player.inSafeZone) return;
    UsableItem::Use(player, inventoryIndex);
    engine::net::NetworkServer* server = player.Identity().Server();
    // Stops before the first monster is instantiated, since none could be spawned without a
    // server.
    if (!server) throw std::logic_error("MonsterScrollItem " + name + ": the player is not spawned on a server");
    for (const SpawnInfo& spawn : spawns) {
        // An entry without a template is skipped; an amount of 0 or less runs the loop below zero
        // times.
        if (!spawn.monster) continue;
        for (int32_t i = 0; i < spawn.amount; ++i) {
            // Drawn anew for each monster, so a group scatters. With multiplier 3, the point (0.5,
            // -1) moves the monster by (1.5, 0, -3).
            engine::Vector2 circle = engine::Random::InsideUnitCircle();
            float m = spawn.distanceMultiplier;
            engine::Vector3 position =
                player.GetTransform().Position() + engine::Vector3(circle.x * m, 0.0f, circle.y * m);
            engine::GameObject& monster = player.GetScene().Instantiate(*spawn.monster, position, engine::Vector3{});
            monster.SetName(spawn.monster->Name());
            server->Spawn(monster);
        }
    }
    // One scroll is used up per use, however many monsters appeared.
    DecreaseSlot(player, inventoryIndex, 1);
}

void MonsterScrollItem::Load(const nlohmann::json& json) {
    UsableItem::Load(json);
    const nlohmann::json* it = AssetJson::Find(json, "spawns");
    // Without the field the current list stays as it is.
    if (!it) return;
    if (!it->is_array()) throw std::invalid_argument("field 'spawns' must be an array");
    // The new list replaces the old one, so loading twice does not double the monsters.
    spawns.clear();
    for (const nlohmann::json& entry : *it) {
        SpawnInfo spawn;
        spawn.monster = ContentLoader::Reference<engine::Template>(entry, "monster");
        AssetJson::Read(entry, "amount", spawn.amount);
        AssetJson::Read(entry, "distanceMultiplier", spawn.distanceMultiplier);
        spawns.push_back(spawn);
    }
}
