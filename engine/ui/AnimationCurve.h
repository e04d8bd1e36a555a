#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace engine::ui {

// One key of a curve: the value at a time and the slopes arriving at and
// leaving the key.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    bool operator==(const CurveKey&) const = default;
};

// An authored curve: keys joined by cubic Hermite segments, held at the
// first and last key's values outside their times. Without keys it reads 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);

    const std::vector<CurveKey>& Keys() const { return keys; }
    float Evaluate(float time) const;

private:
    std::vector<CurveKey> keys;  // by time
};

// Templates write a curve as a list of keys {"time", "value", "inTangent",
// "outTangent"} (tangents 0 when left out); malformed values throw
// std::invalid_argument.
void to_json(nlohmann::json& j, const AnimationCurve& curve);
void from_json(const nlohmann::json& j, AnimationCurve& curve);

}  // namespace engine::ui
