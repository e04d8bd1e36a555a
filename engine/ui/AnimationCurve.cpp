/*
 * Evaluates keyed curves and converts them to and from JSON. The constructor sorts the keys by
 * time, which the binary search in Evaluate relies on; from_json checks each key and then builds
 * through that constructor, so authored keys may come in any order.
 */
#include "engine/ui/AnimationCurve.h"

#include <algorithm>
#include <stdexcept>

namespace engine::ui {

AnimationCurve::AnimationCurve(std::vector<CurveKey> k) : keys(std::move(k)) {
    // Stable, so keys sharing a time keep their given order; from that time on Evaluate starts at
    // the last of them, which makes a jump.
    std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // Also catches NaN: it is not after the first key.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last key times, so next is neither begin nor end
    // and both neighbours exist.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the factor dt. Flat keys of value 1 and 0 at s =
    // 0.25 give h00 = 0.03125 - 0.1875 + 1 = 0.84375.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}

void to_json(nlohmann::json& j, const AnimationCurve& curve) {
    j = nlohmann::json::array();
    for (const CurveKey& k : curve.Keys())
        j.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
}

void from_json(const nlohmann::json& j, AnimationCurve& curve) {
    if (!j.is_array()) throw std::invalid_argument("a curve must be a list of keys, not " + j.dump());
    std::vector<CurveKey> keys;
    for (const nlohmann::json& k : j) {
        // A missing optional member reads as 0, but one that is present must be a number.
        auto number = [&](const char* name, bool required) {
            if (!k.is_object()) throw std::invalid_argument("a curve key must be an object, not " + k.dump());
            auto it = k.find(name);
            if (it == k.end()) {
                if (required)
                    throw std::invalid_argument(std::string("a curve key needs \"") + name + "\": " + k.dump());
                return 0.0f;
            }
            if (!it->is_number())
                throw std::invalid_argument(std::string("a curve key's \"") + name +
                                            "\" must be a number: " + k.dump());
            return it->get<float>();
        };
        keys.push_back(
            {number("time", true), number("value", true), number("inTangent", false), number("outTangent", false)});
    }
    // Assigned last, so a malformed key leaves the curve as it was.
    curve = AnimationCurve(std::move(keys));
}

}  // namespace engine::ui
