/*
 * Maps one JSON string to a template pointer and back, loading through the shared resources.
 */
#include "game/login/NetworkStartPositionForClass.h"

#include <stdexcept>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"

void NetworkStartPositionForClass::DeclareFields(engine::FieldTable& fields) {
    fields.Custom<NetworkStartPositionForClass>(
        "playerPrefab",
        [](NetworkStartPositionForClass& self, const nlohmann::json& j) {
            // A value that is not a string throws here, before any load is tried.
            const std::string path = j.get<std::string>();
            self.playerPrefab = engine::Resources::Shared().LoadPath<engine::Template>(path);
            if (!self.playerPrefab) throw std::invalid_argument("playerPrefab: no template at '" + path + "'");
        },
        [](const NetworkStartPositionForClass& self) {
            // With no template set the field is still written as a string.
            return self.playerPrefab ? nlohmann::json(self.playerPrefab->ResourcePath()) : nlohmann::json("");
        });
}
