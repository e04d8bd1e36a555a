#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The web records of the login-certificate exchange, shared by the client and
// the local stand-in of the service. Field names are the JSON keys.

// The request: the platform's server authorisation code.
struct LoginCertAsync {
    bool DevMode = false;
    std::string PlatformToken;

    // Compact, the keys in this order: {"DevMode":false,"PlatformToken":"..."}.
    std::string ToJson() const;
    // None unless the text is an object with the two fields of their types.
    static std::optional<LoginCertAsync> FromJson(std::string_view text);
};

// One game server of the answer.
struct LoginServerInfo {
    std::string name;
    std::string IP;
    // The port as decimal text.
    std::string Port;
    int32_t Freq = 0;
};

// The answer.
struct NetLoginInfo {
    int32_t ErrorCode = 0;
    std::optional<std::vector<LoginServerInfo>> ServerInfos;
    std::string PlatformUserID;

    std::string ToJson() const;
    // None for a text that is not a JSON object; a missing or mistyped field
    // keeps its default. Never throws.
    static std::optional<NetLoginInfo> FromJson(std::string_view text);
};
