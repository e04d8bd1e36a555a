/*
 * Converts the interface's enums and the Padding struct to and from JSON through nlohmann's
 * to_json and from_json hooks. Each enum has one table of names, and both of its functions pass
 * that same table to json_enum, so a value written by name can be read back. Padding has no table
 * and is handled by hand as an array of four numbers. The tables are compile-time constants
 * private to this source, and no state is kept between calls.
 */
#include "engine/ui/UiJson.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/JsonEnum.h"

namespace engine::ui {
namespace {

// Names stand in the enums' declaration order, because a template may also give a value by number:
// in kImageTypes 0 is Simple, 1 is Sliced and 2 is Filled. Inserting a name in the middle shifts
// the numbers after it, so a table and its enum must change together.
constexpr std::array<std::string_view, 3> kImageTypes = {"Simple", "Sliced", "Filled"};
constexpr std::array<std::string_view, 3> kFillMethods = {"Horizontal", "Vertical", "Radial360"};
constexpr std::array<std::string_view, 3> kContentTypes = {"Standard", "Digits", "Password"};
constexpr std::array<std::string_view, 2> kLineTypes = {"SingleLine", "MultiLineNewline"};
constexpr std::array<std::string_view, 6> kValidations = {"None",         "Integer", "Decimal",
                                                          "Alphanumeric", "Name",    "EmailAddress"};
constexpr std::array<std::string_view, 3> kInputTypes = {"Standard", "AutoCorrect", "Password"};
// Row by row from the top, so a position is row * 3 + column: MiddleCenter is 1 * 3 + 1 = 4.
constexpr std::array<std::string_view, 9> kAlignments = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                         "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                         "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr std::array<std::string_view, 4> kDirections = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
constexpr std::array<std::string_view, 3> kFitModes = {"Unconstrained", "MinSize", "PreferredSize"};
// Shares names with kAlignments but not their positions: LowerLeft is 2 here and 6 there.
constexpr std::array<std::string_view, 4> kCorners = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
constexpr std::array<std::string_view, 2> kAxes = {"Horizontal", "Vertical"};
constexpr std::array<std::string_view, 3> kConstraints = {"Flexible", "FixedColumnCount", "FixedRowCount"};

}  // namespace

void to_json(nlohmann::json& j, ImageType v) { json_enum::Write(j, v, kImageTypes); }
void from_json(const nlohmann::json& j, ImageType& v) { json_enum::Read(j, v, kImageTypes, "image type"); }
void to_json(nlohmann::json& j, FillMethod v) { json_enum::Write(j, v, kFillMethods); }
void from_json(const nlohmann::json& j, FillMethod& v) { json_enum::Read(j, v, kFillMethods, "fill method"); }
void to_json(nlohmann::json& j, ContentType v) { json_enum::Write(j, v, kContentTypes); }
void from_json(const nlohmann::json& j, ContentType& v) { json_enum::Read(j, v, kContentTypes, "content type"); }
void to_json(nlohmann::json& j, LineType v) { json_enum::Write(j, v, kLineTypes); }
void from_json(const nlohmann::json& j, LineType& v) { json_enum::Read(j, v, kLineTypes, "line type"); }
void to_json(nlohmann::json& j, CharacterValidation v) { json_enum::Write(j, v, kValidations); }
void from_json(const nlohmann::json& j, CharacterValidation& v) {
    json_enum::Read(j, v, kValidations, "character validation");
}
void to_json(nlohmann::json& j, InputType v) { json_enum::Write(j, v, kInputTypes); }
void from_json(const nlohmann::json& j, InputType& v) { json_enum::Read(j, v, kInputTypes, "input type"); }
void to_json(nlohmann::json& j, ChildAlignment v) { json_enum::Write(j, v, kAlignments); }
void from_json(const nlohmann::json& j, ChildAlignment& v) { json_enum::Read(j, v, kAlignments, "child alignment"); }
// Direction is nested in Slider, yet argument-dependent lookup still searches the namespace around
// that class, so this pair must stay in engine::ui.
void to_json(nlohmann::json& j, Slider::Direction v) { json_enum::Write(j, v, kDirections); }
void from_json(const nlohmann::json& j, Slider::Direction& v) {
    json_enum::Read(j, v, kDirections, "slider direction");
}
void to_json(nlohmann::json& j, ContentSizeFitter::FitMode v) { json_enum::Write(j, v, kFitModes); }
void from_json(const nlohmann::json& j, ContentSizeFitter::FitMode& v) { json_enum::Read(j, v, kFitModes, "fit mode"); }
void to_json(nlohmann::json& j, GridLayoutSettings::Corner v) { json_enum::Write(j, v, kCorners); }
void from_json(const nlohmann::json& j, GridLayoutSettings::Corner& v) {
    json_enum::Read(j, v, kCorners, "start corner");
}
void to_json(nlohmann::json& j, GridLayoutSettings::StartAxis v) { json_enum::Write(j, v, kAxes); }
void from_json(const nlohmann::json& j, GridLayoutSettings::StartAxis& v) {
    json_enum::Read(j, v, kAxes, "start axis");
}
void to_json(nlohmann::json& j, GridLayoutSettings::Constraint v) { json_enum::Write(j, v, kConstraints); }
void from_json(const nlohmann::json& j, GridLayoutSettings::Constraint& v) {
    json_enum::Read(j, v, kConstraints, "constraint");
}

void to_json(nlohmann::json& j, const Padding& p) { j = nlohmann::json::array({p.left, p.right, p.top, p.bottom}); }

void from_json(const nlohmann::json& j, Padding& p) {
    // Both tests are needed: an object with four keys also has size 4, and indexing a const array
    // past its end, as [1, 2, 3] would cause, is undefined in nlohmann's json.
    if (!j.is_array() || j.size() != 4) {
        throw std::invalid_argument("a padding must be [left, right, top, bottom], not " + j.dump());
    }
    // Taken by position, matching to_json. The four values are converted before the assignment, so
    // p keeps its old value if a conversion throws.
    p = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

}  // namespace engine::ui
