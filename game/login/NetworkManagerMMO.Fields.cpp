/*
 * Ties the manager's scene fields to JSON, with a reader and a writer for the custom ones, and
 * turns the selection location names into object handles. Template paths and the cleaner settings
 * are resolved while the fields are read, so a bad path throws there. The locations take two
 * steps: the reader only stores the child names, and BindSelectionLocations looks them up once the
 * manager is created.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/content/ContentLoader.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/VOK_Tmpl_DatabaseCleaner.h"

namespace {

// Template paths, refused at load when one names no template, so that a
// misspelt class fails with the scene rather than at the first login.
std::vector<std::string> TemplatePaths(const nlohmann::json& j, const char* field) {
    std::vector<std::string> paths = j.get<std::vector<std::string>>();
    for (const std::string& path : paths)
        if (!engine::Resources::Shared().LoadPath<engine::Template>(path))
            throw std::invalid_argument(std::string(field) + ": no template at '" + path + "'");
    return paths;
}

}  // namespace

void NetworkManagerMMO::DeclareFields(engine::FieldTable& fields) {
    fields.Custom<NetworkManagerMMO>(
        "playerTemplates",
        [](NetworkManagerMMO& self, const nlohmann::json& j) {
            self.playerTemplates = TemplatePaths(j, "playerTemplates");
            // GetPlayerClasses fills this cache on first use. Without the clear it would go on
            // returning the classes of the former list.
            self.loadedPlayerTemplates.clear();
        },
        [](const NetworkManagerMMO& self) { return nlohmann::json(self.playerTemplates); });
    fields.Custom<NetworkManagerMMO>(
        "spawnTemplates",
        [](NetworkManagerMMO& self, const nlohmann::json& j) {
            self.spawnTemplates = TemplatePaths(j, "spawnTemplates");
        },
        [](const NetworkManagerMMO& self) { return nlohmann::json(self.spawnTemplates); });
    fields.Custom<NetworkManagerMMO>(
        "DatabaseCleaner",
        [](NetworkManagerMMO& self, const nlohmann::json& j) {
            const std::string path = j.get<std::string>();
            self.DatabaseCleaner = ContentLoader::LoadPath<VOK_Tmpl_DatabaseCleaner>(path);
            if (!self.DatabaseCleaner)
                throw std::invalid_argument("DatabaseCleaner: no cleaner settings at '" + path + "'");
        },
        [](const NetworkManagerMMO& self) {
            return self.DatabaseCleaner ? nlohmann::json(self.DatabaseCleaner->ResourcePath()) : nlohmann::json("");
        });
    fields.Custom<NetworkManagerMMO>(
        "selectionLocations",
        [](NetworkManagerMMO& self, const nlohmann::json& j) {
            self.selectionLocationNames = j.get<std::vector<std::string>>();
        },
        [](const NetworkManagerMMO& self) {
            // Written from the bound handles, because binding empties selectionLocationNames. An
            // object that is gone gives an empty name, so the others keep their places in the
            // list.
            std::vector<std::string> names;
            for (const engine::Handle<engine::GameObject>& location : self.selectionLocations)
                names.push_back(location.Get() ? location.Get()->Name() : "");
            return nlohmann::json(names);
        });
    fields.Field("selectionCameraLocation", &NetworkManagerMMO::selectionCameraLocation);
}

void NetworkManagerMMO::BindSelectionLocations() {
    // No pending names means that none were read or that they are already bound; the handles then
    // stay as they are.
    if (selectionLocationNames.empty()) return;
    selectionLocations.clear();
    for (const std::string& name : selectionLocationNames) {
        engine::GameObject* location = GetGameObject().FindChild(name);
        if (!location) throw std::invalid_argument("selectionLocations: the manager has no child '" + name + "'");
        selectionLocations.emplace_back(location);
    }
    // Emptied only after each name was found, which makes a second call do nothing.
    selectionLocationNames.clear();
}
