/*
 * Converts sorting layers to their authored names and back through one table.
 */
#include "engine/render/SortingLayer.h"

#include <fmt/format.h>
#include <array>

#include "engine/core/Log.h"

namespace engine::render {

namespace {

// In the order of the enum, since a name's index is its layer's value.
constexpr std::array<std::string_view, SortingLayerCount> kNames = {"Ground",  "BackgroundEffect", "Default",
                                                                    "Weapons", "ForegroundEffect", "WorldUI"};

}  // namespace

SortingLayer SortingLayerFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SortingLayer>(i);
    Log::Warning(fmt::format("Unknown sorting layer \"{}\"; using Default", name));
    return SortingLayer::Default;
}

// at throws std::out_of_range for a value outside the table.
std::string_view SortingLayerName(SortingLayer layer) { return kNames.at(static_cast<size_t>(layer)); }

}  // namespace engine::render
