#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/testing/TempFolder.h"

namespace engine::testing {

// Template files in a temporary content root, loaded as the game loads them,
// so that errors name the file. The registry must outlive this object.
class TemplateFiles {
public:
    explicit TemplateFiles(ComponentRegistry& registry);

    // Writes Prefabs/<name>.json (the "type" is added) and loads it: none when
    // it is not there; an AssetError when it does not load.
    const Template* Load(const std::string& name, nlohmann::json root);
    // The AssetError text of loading it, or "loaded".
    std::string LoadError(const std::string& name, nlohmann::json root);

    TempFolder folder;
    Resources res{folder.Path()};
};

}  // namespace engine::testing
