#pragma once

#include <cstdint>

// Checked numeric conversions shared by content values and actor code.
// Out-of-range results are errors (std::overflow_error), never silent wraps.
struct ExtensionMethods {
    // Range-checked narrowing of a 64-bit integer.
    static int32_t ToInt32(int64_t value);

    // Rounds to the nearest integer with halves to even, after widening to double.
    // NaN or a rounded result outside int32 throws std::overflow_error.
    static int32_t ToInt32(float value);

    // The same rounding into 64 bits.
    static int64_t ToLong(float value);
};
