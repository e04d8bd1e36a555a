/*
 * Makes and checks random version 4 identifiers in lowercase, dashed, 36-character form, with the
 * bytes drawn from the operating system.
 */
#include "engine/core/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace engine {

std::string Guid::NewV4() {
    uint8_t b[16];
    size_t got = 0;
    while (got < sizeof b) {
        ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n < 0) {
            // A signal interrupted the call before any bytes came, so it is repeated; short reads
            // continue from got.
            if (errno == EINTR) continue;
            throw std::runtime_error("Guid::NewV4: no entropy from the operating system");
        }
        got += static_cast<size_t>(n);
    }
    // The high digit of byte 6 becomes 4 (0xAB turns into 0x4B), and the top bits of byte 8 become
    // 10, giving 8, 9, a or b.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    s.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
        s.push_back(kHex[b[i] >> 4]);
        s.push_back(kHex[b[i] & 0x0F]);
    }
    return s;
}

bool Guid::IsV4(std::string_view t) {
    if (t.size() != 36) return false;
    for (size_t i = 0; i < 36; ++i) {
        char c = t[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Characters 14 and 19 are the high digits of bytes 6 and 8.
    char variant = t[19];
    return t[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

}  // namespace engine
