#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"

// Base of every authored content definition, loaded by the engine's resources
// through ContentLoader. `name` is the asset's name (its file stem), filled in
// when ContentLoader hands the definition out; a definition made in code sets
// it itself. Load reads the authored fields, leaving absent ones at their defaults.
class ContentAsset : public engine::Asset {
public:
    std::string name;

    virtual void Load(const nlohmann::json& json) = 0;
};
