#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// Base of every authored content definition. The asset's name is its file
// stem; Load reads the authored fields, leaving absent ones at their defaults.
class ContentAsset {
public:
    virtual ~ContentAsset() = default;

    std::string name;

    virtual void Load(const nlohmann::json& json) = 0;
};
