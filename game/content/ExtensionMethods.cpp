/*
 * Converts numbers with range checks and finds the parent category of a sub-category. The float
 * conversions share one rounding helper and test the rounded value before casting, since casting
 * an out-of-range floating-point value is undefined behavior.
 */
#include "game/content/ExtensionMethods.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Halves to even regardless of the current floating-point rounding mode.
double RoundHalfEven(double value) {
    // The floor is taken for negatives too: 2.5 has floor 2, which is even, and stays 2; -2.5 has
    // floor -3, which is odd, and becomes -2. NaN fails both comparisons and comes out as NaN,
    // which the callers test for.
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5) return floor + 1.0;
    if (diff < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

}  // namespace

int32_t ExtensionMethods::ToInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw std::overflow_error("Value " + std::to_string(value) + " is outside the Int32 range.");
    return static_cast<int32_t>(value);
}

int32_t ExtensionMethods::ToInt32(float value) {
    double rounded = RoundHalfEven(static_cast<double>(value));
    // Both bounds are exact doubles, so the comparison is exact.
    if (std::isnan(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0)
        throw std::overflow_error("Value " + std::to_string(value) + " is outside the Int32 range.");
    return static_cast<int32_t>(rounded);
}

int64_t ExtensionMethods::ToLong(float value) {
    double rounded = RoundHalfEven(static_cast<double>(value));
    // 2^63 is exact as a double; every double below it fits in int64.
    if (std::isnan(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        throw std::overflow_error("Value " + std::to_string(value) + " is outside the Int64 range.");
    return static_cast<int64_t>(rounded);
}

Category ExtensionMethods::GetCategoryOf(SubCategory subCategory) {
    const auto& members = EnumInfo<SubCategory>::members;
    // The parents array runs parallel to members, so both must keep the same order and length.
    for (size_t i = 0; i < std::size(members); ++i)
        if (members[i].value == subCategory) return EnumInfo<SubCategory>::parents[i].Category();
    throw std::invalid_argument("SubCategory " + std::to_string(static_cast<int32_t>(subCategory)) +
                                " has no category.");
}

// Throws like GetCategoryOf for a value that is no member, rather than returning false.
bool ExtensionMethods::IsSubcategoryOf(SubCategory subCategory, Category category) {
    return GetCategoryOf(subCategory) == category;
}
