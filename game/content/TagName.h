#pragma once

#include <string>

#include <nlohmann/json.hpp>

// A designer-chosen object tag, kept by name ("Monster", "Npc", ...).
struct TagName {
    std::string tag;
};

// Authored as {"tag": "Monster"}; a missing field keeps the empty tag.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TagName, tag)
