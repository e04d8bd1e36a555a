#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Stable 32-bit name hash over UTF-16 code units: h = 23, then h = h * 31 + unit.
// Identical on every machine and run; message kinds and content keys use it.
constexpr int32_t StableHash(std::u16string_view text) {
    uint32_t h = 23;
    for (char16_t c : text) h = h * 31u + static_cast<uint32_t>(c);
    return static_cast<int32_t>(h);
}

// The same hash of UTF-8 text, decoded to UTF-16 units on the fly (supplementary
// characters count as their two surrogates). Invalid bytes count as U+FFFD.
constexpr int32_t StableHashUtf8(std::string_view text) {
    uint32_t h = 23;
    auto add = [&h](uint32_t unit) { h = h * 31u + unit; };
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            if (i + len > text.size()) {
                len = 1;
            } else {
                cp = (len == 2) ? (b & 0x1Fu) : (len == 3) ? (b & 0x0Fu) : (b & 0x07u);
                bool ok = true;
                for (size_t k = 1; k < len; ++k) {
                    auto cb = static_cast<unsigned char>(text[i + k]);
                    if ((cb & 0xC0) != 0x80) ok = false;
                    cp = (cp << 6) | (cb & 0x3Fu);
                }
                if (!ok) {
                    cp = 0xFFFD;
                    len = 1;
                }
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            add(0xD800u + (cp >> 10));
            add(0xDC00u + (cp & 0x3FFu));
        } else {
            add(cp);
        }
        i += len;
    }
    return static_cast<int32_t>(h);
}

static_assert(StableHash(u"") == 23);
static_assert(StableHash(u"abc") == 781547);
static_assert(StableHash(u"abcdefgh") == -1657073253);
static_assert(StableHashUtf8("abcdefgh") == -1657073253);

}  // namespace engine
