/*
 * Signs in with an id held in memory and turns it into a code that can be decoded back. CodeFor
 * and UserIdOf are inverses for any id that is not empty.
 */
#include "engine/platform/LocalSignInProvider.h"

#include <cstdlib>

namespace engine::platform {

namespace {
constexpr const char* kHex = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

LocalSignInProvider::LocalSignInProvider(std::string id) : userId(std::move(id)) {
    if (userId.empty()) {
        // getenv returns null for an unset variable, which must not be assigned to a string.
        if (const char* fromEnvironment = std::getenv(EnvironmentVariable)) userId = fromEnvironment;
    }
}

void LocalSignInProvider::Authenticate(const std::function<void(bool success)>& done) {
    // Set before the callback, so that it can already read the id and code.
    signedIn = !userId.empty();
    done(signedIn);
}

std::string LocalSignInProvider::CodeFor(std::string_view id) {
    std::string code(CodePrefix);
    // Unsigned, so bytes above 127 give valid indices. "A1" becomes "local.4131".
    for (unsigned char c : id) {
        code += kHex[c >> 4];
        code += kHex[c & 0xF];
    }
    return code;
}

std::optional<std::string> LocalSignInProvider::UserIdOf(std::string_view code) {
    if (!code.starts_with(CodePrefix)) return std::nullopt;
    code.remove_prefix(CodePrefix.size());
    if (code.empty() || code.size() % 2 != 0) return std::nullopt;
    std::string id;
    for (size_t i = 0; i < code.size(); i += 2) {
        const int high = HexValue(code[i]);
        const int low = HexValue(code[i + 1]);
        // Upper-case digits are refused too, as CodeFor never writes them.
        if (high < 0 || low < 0) return std::nullopt;
        id += static_cast<char>(high * 16 + low);
    }
    return id;
}

}  // namespace engine::platform
