#pragma once

#include <nlohmann/json.hpp>

#include "engine/render/Color.h"
#include "engine/render/Geometry.h"

namespace engine::render {

enum class SpriteDrawMode;
enum class SortingLayer;
enum class FontStyle;
enum class TextAnchor;
enum class CameraClear;

// How the drawing types read from and write to templates and scenes. Found by
// nlohmann through argument-dependent lookup; include this header wherever such
// a value is converted, or enums fall back to plain numbers. Malformed values
// throw std::invalid_argument saying what was expected.

// "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] with channels in 0..1.
// Written as [r, g, b, a].
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

// [x, y, w, h] or {"x": .., "y": .., "w": .., "h": ..}. Written as the array.
void to_json(nlohmann::json& j, const RectF& r);
void from_json(const nlohmann::json& j, RectF& r);

// Enums by name ("Sliced", "Weapons") or by number in declaration order
// (Bold | Italic = 3). Written by name.
void to_json(nlohmann::json& j, SpriteDrawMode mode);
void from_json(const nlohmann::json& j, SpriteDrawMode& mode);
void to_json(nlohmann::json& j, SortingLayer layer);
void from_json(const nlohmann::json& j, SortingLayer& layer);
void to_json(nlohmann::json& j, FontStyle style);
void from_json(const nlohmann::json& j, FontStyle& style);
void to_json(nlohmann::json& j, TextAnchor anchor);
void from_json(const nlohmann::json& j, TextAnchor& anchor);
void to_json(nlohmann::json& j, CameraClear clear);
void from_json(const nlohmann::json& j, CameraClear& clear);

}  // namespace engine::render
