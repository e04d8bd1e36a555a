#pragma once

#include <string>
#include <string_view>

namespace engine::render {

// Draw order of world renderers, back to front; within a layer by order, then
// by creation.
enum class SortingLayer { Ground = 0, BackgroundEffect, Default, Weapons, ForegroundEffect, WorldUI };
inline constexpr int SortingLayerCount = 6;

// The authored names ("Ground", ..., "WorldUI"). An unknown name is a warning
// and reads as Default.
SortingLayer SortingLayerFromName(std::string_view name);
std::string_view SortingLayerName(SortingLayer layer);

}  // namespace engine::render
