/*
 * Converts vectors to and from JSON arrays. Both readers go through one checker that throws
 * std::invalid_argument on a wrong shape, and they assign the target only afterwards, so a failed
 * read leaves it unchanged.
 */
#include "engine/core/JsonMath.h"

#include <stdexcept>

namespace engine {

namespace {

void ReadNumbers(const nlohmann::json& j, float* out, size_t min, size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max)
        throw std::invalid_argument("a vector must be an array of " + std::to_string(min) + " to " +
                                    std::to_string(max) + " numbers, not " + j.dump());
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw std::invalid_argument("a vector must hold numbers, not " + j.dump());
        out[i] = j[i].get<float>();
    }
}

}  // namespace

void to_json(nlohmann::json& j, const Vector2& v) { j = nlohmann::json::array({v.x, v.y}); }

void from_json(const nlohmann::json& j, Vector2& v) {
    float f[2] = {0, 0};
    ReadNumbers(j, f, 2, 2);
    v = {f[0], f[1]};
}

void to_json(nlohmann::json& j, const Vector3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }

void from_json(const nlohmann::json& j, Vector3& v) {
    // The zeros supply a missing z: [1, 2] fills two slots and reads as (1, 2, 0), while one or
    // four elements throw.
    float f[3] = {0, 0, 0};
    ReadNumbers(j, f, 2, 3);
    v = {f[0], f[1], f[2]};
}

}  // namespace engine
