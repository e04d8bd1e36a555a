#pragma once

#include <nlohmann/json.hpp>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutCalculator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextEditBuffer.h"

namespace engine::ui {

// How the widget types read from and write to templates (found through
// argument-dependent lookup). Enums by name ("Sliced", "MiddleCenter") or by
// number in declaration order, written by name; a padding is [left, right,
// top, bottom]. Malformed values throw std::invalid_argument.
void to_json(nlohmann::json& j, ImageType v);
void from_json(const nlohmann::json& j, ImageType& v);
void to_json(nlohmann::json& j, FillMethod v);
void from_json(const nlohmann::json& j, FillMethod& v);
void to_json(nlohmann::json& j, ContentType v);
void from_json(const nlohmann::json& j, ContentType& v);
void to_json(nlohmann::json& j, LineType v);
void from_json(const nlohmann::json& j, LineType& v);
void to_json(nlohmann::json& j, CharacterValidation v);
void from_json(const nlohmann::json& j, CharacterValidation& v);
void to_json(nlohmann::json& j, InputType v);
void from_json(const nlohmann::json& j, InputType& v);
void to_json(nlohmann::json& j, ChildAlignment v);
void from_json(const nlohmann::json& j, ChildAlignment& v);
void to_json(nlohmann::json& j, Slider::Direction v);
void from_json(const nlohmann::json& j, Slider::Direction& v);
void to_json(nlohmann::json& j, ContentSizeFitter::FitMode v);
void from_json(const nlohmann::json& j, ContentSizeFitter::FitMode& v);
void to_json(nlohmann::json& j, GridLayoutSettings::Corner v);
void from_json(const nlohmann::json& j, GridLayoutSettings::Corner& v);
void to_json(nlohmann::json& j, GridLayoutSettings::StartAxis v);
void from_json(const nlohmann::json& j, GridLayoutSettings::StartAxis& v);
void to_json(nlohmann::json& j, GridLayoutSettings::Constraint v);
void from_json(const nlohmann::json& j, GridLayoutSettings::Constraint& v);
void to_json(nlohmann::json& j, const Padding& p);
void from_json(const nlohmann::json& j, Padding& p);

}  // namespace engine::ui
