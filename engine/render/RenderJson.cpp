/*
 * Converts colours, rects and the drawing enums between JSON and C++ values. Readers check the
 * shape of the value, then take numbers through Number, and quote the whole offending value when
 * they throw. The target is assigned only once everything has been read, so a failed read leaves
 * it unchanged. Enums go through json_enum with a table of names, apart from the sorting layer,
 * which has its own name function.
 */
#include "engine/render/RenderJson.h"

#include <array>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/core/JsonEnum.h"
#include "engine/render/Camera.h"
#include "engine/render/RichText.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/TextStyle.h"

namespace engine::render {

namespace {

// The position of a name is the enum's numeric value, so the order must match the enum: "Tiled" at
// index 2 is SpriteDrawMode::Tiled. Reordering would change what existing files mean.
constexpr std::array<std::string_view, 3> kDrawModes = {"Simple", "Sliced", "Tiled"};
// The values combine as bits: Bold is 1 and Italic is 2, so BoldAndItalic must sit at index 3.
constexpr std::array<std::string_view, 4> kFontStyles = {"Normal", "Bold", "Italic", "BoldAndItalic"};
// Rows of three from the top, so the index is row * 3 + column: LowerRight is 2 * 3 + 2 = 8.
constexpr std::array<std::string_view, 9> kAnchors = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr std::array<std::string_view, 2> kClears = {"SolidColor", "Nothing"};

// Takes the surrounding value too, so the message shows the full array or object and not just the
// bad element.
float Number(const nlohmann::json& j, const char* what, const nlohmann::json& whole) {
    if (!j.is_number()) throw std::invalid_argument(fmt::format("{} must hold numbers, not {}", what, whole.dump()));
    return j.get<float>();
}

}  // namespace

void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }

void from_json(const nlohmann::json& j, Color& c) {
    const char* expected = "a colour must be \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1";
    if (j.is_string()) {
        auto parsed = Color::FromHex(j.get_ref<const std::string&>());
        if (!parsed) throw std::invalid_argument(fmt::format("{}, not {}", expected, j.dump()));
        c = *parsed;
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw std::invalid_argument(fmt::format("{}, not {}", expected, j.dump()));
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red; a fourth element replaces it.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The range test in this loop is negated as a whole so that NaN, which fails every comparison,
    // is rejected too.
    for (size_t i = 0; i < j.size(); ++i) {
        channels[i] = Number(j[i], "a colour", j);
        // Catches colours written in bytes (255), which would clamp to white.
        if (!(channels[i] >= 0.0f && channels[i] <= 1.0f))
            throw std::invalid_argument(fmt::format("{}, not {}", expected, j.dump()));
    }
    c = {channels[0], channels[1], channels[2], channels[3]};
}

void to_json(nlohmann::json& j, const RectF& r) { j = nlohmann::json::array({r.x, r.y, r.w, r.h}); }

void from_json(const nlohmann::json& j, RectF& r) {
    const char* expected = "a rect must be [x, y, w, h] or {\"x\", \"y\", \"w\", \"h\"}";
    if (j.is_array() && j.size() == 4) {
        r = {Number(j[0], "a rect", j), Number(j[1], "a rect", j), Number(j[2], "a rect", j),
             Number(j[3], "a rect", j)};
        return;
    }
    // Four members plus the four known keys leave no room for a stray one. The keys must be
    // checked first, because operator[] on a const json has no defined result for a missing key.
    if (j.is_object() && j.size() == 4 && j.contains("x") && j.contains("y") && j.contains("w") && j.contains("h")) {
        r = {Number(j["x"], "a rect", j), Number(j["y"], "a rect", j), Number(j["w"], "a rect", j),
             Number(j["h"], "a rect", j)};
        return;
    }
    throw std::invalid_argument(fmt::format("{}, not {}", expected, j.dump()));
}

void to_json(nlohmann::json& j, SpriteDrawMode mode) { json_enum::Write(j, mode, kDrawModes); }
void from_json(const nlohmann::json& j, SpriteDrawMode& mode) {
    mode = json_enum::Read<SpriteDrawMode>(j, kDrawModes, "draw mode");
}

void to_json(nlohmann::json& j, SortingLayer layer) { j = std::string(SortingLayerName(layer)); }
void from_json(const nlohmann::json& j, SortingLayer& layer) {
    // Names and count come from the sorting layer's own definitions, which to_json uses as well,
    // so there is no table here to keep in step.
    layer = json_enum::Read<SortingLayer>(
        j, SortingLayerCount, [](int i) { return SortingLayerName(static_cast<SortingLayer>(i)); }, "sorting layer");
}

void to_json(nlohmann::json& j, FontStyle style) { json_enum::Write(j, style, kFontStyles); }
void from_json(const nlohmann::json& j, FontStyle& style) {
    style = json_enum::Read<FontStyle>(j, kFontStyles, "font style");
}

void to_json(nlohmann::json& j, TextAnchor anchor) { json_enum::Write(j, anchor, kAnchors); }
void from_json(const nlohmann::json& j, TextAnchor& anchor) {
    anchor = json_enum::Read<TextAnchor>(j, kAnchors, "text anchor");
}

void to_json(nlohmann::json& j, CameraClear clear) { json_enum::Write(j, clear, kClears); }
void from_json(const nlohmann::json& j, CameraClear& clear) {
    clear = json_enum::Read<CameraClear>(j, kClears, "clear mode");
}

}  // namespace engine::render
