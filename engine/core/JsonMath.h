#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// Vectors in JSON are arrays of numbers: [x, y] or [x, y, z] (a missing z is 0).
// Found by nlohmann through argument-dependent lookup.
void to_json(nlohmann::json& j, const Vector2& v);
void from_json(const nlohmann::json& j, Vector2& v);
void to_json(nlohmann::json& j, const Vector3& v);
void from_json(const nlohmann::json& j, Vector3& v);

}  // namespace engine
