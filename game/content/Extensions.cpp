#include "game/content/Extensions.h"

#include <limits>

namespace {

// The white space a number may be padded with: tab, line feed, vertical tab,
// form feed, carriage return and space.
bool IsPadding(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <typename Int>
bool ParseSigned(std::string_view text, Int& out) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsPadding(text[begin])) ++begin;
    while (end > begin && IsPadding(text[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text[begin] == '-' || text[begin] == '+')) {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end) return false;
    using Unsigned = std::make_unsigned_t<Int>;
    // The magnitude of the most negative value is one above the largest positive one.
    Unsigned limit = static_cast<Unsigned>(std::numeric_limits<Int>::max()) + (negative ? 1u : 0u);
    Unsigned magnitude = 0;
    for (size_t i = begin; i < end; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        Unsigned digit = static_cast<Unsigned>(c - '0');
        if (magnitude > (limit - digit) / 10u) return false;
        magnitude = magnitude * 10u + digit;
    }
    out = negative ? static_cast<Int>(Unsigned{0} - magnitude) : static_cast<Int>(magnitude);
    return true;
}

}  // namespace

int32_t Extensions::ToInt(std::string_view text, int32_t errVal) {
    int32_t value = 0;
    return ParseSigned(text, value) ? value : errVal;
}

int64_t Extensions::ToLong(std::string_view text, int64_t errVal) {
    int64_t value = 0;
    return ParseSigned(text, value) ? value : errVal;
}
