/*
 * Turns the login-certificate records into JSON text and back. Both readers go through Object,
 * which rejects text that is not a JSON object. After that the request is read strictly, failing
 * on one bad field, while the answer is read through Field, which puts a default in place of a
 * missing or mistyped one. The ordered JSON type writes keys in the order they are assigned.
 */
#include "game/login/LoginCertRecords.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

std::optional<Json> Object(std::string_view text) {
    // The false argument turns off parse exceptions; malformed text gives a discarded value,
    // tested next.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

template <class T>
T Field(const Json& json, const char* key, T fallback) {
    auto found = json.find(key);
    if (found == json.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        return found->is_string() ? found->template get<std::string>() : fallback;
    } else if constexpr (std::is_same_v<T, bool>) {
        return found->is_boolean() ? found->template get<bool>() : fallback;
    } else {
        // A number written with a fraction, such as 5.0, is not an integer here and gives the
        // fallback.
        if (!found->is_number_integer()) return fallback;
        const int64_t value = found->template get<int64_t>();
        // 3000000000 gives the fallback instead of being cut down to a negative int32.
        return value < INT32_MIN || value > INT32_MAX ? fallback : static_cast<T>(value);
    }
}

}  // namespace

std::string LoginCertAsync::ToJson() const {
    Json json;
    json["DevMode"] = DevMode;
    json["PlatformToken"] = PlatformToken;
    return json.dump();
}

std::optional<LoginCertAsync> LoginCertAsync::FromJson(std::string_view text) {
    std::optional<Json> json = Object(text);
    if (!json) return std::nullopt;
    auto devMode = json->find("DevMode");
    auto token = json->find("PlatformToken");
    if (devMode == json->end() || !devMode->is_boolean() || token == json->end() || !token->is_string())
        return std::nullopt;
    return LoginCertAsync{devMode->get<bool>(), token->get<std::string>()};
}

std::string NetLoginInfo::ToJson() const {
    Json json;
    json["ErrorCode"] = ErrorCode;
    if (ServerInfos) {
        // Made an array explicitly, so that a present but empty list is written as [] and stays
        // distinct from the null of an absent one.
        Json list = Json::array();
        for (const LoginServerInfo& s : *ServerInfos)
            list.push_back(Json{{"name", s.name}, {"IP", s.IP}, {"Port", s.Port}, {"Freq", s.Freq}});
        json["ServerInfos"] = std::move(list);
    } else {
        json["ServerInfos"] = nullptr;
    }
    json["PlatformUserID"] = PlatformUserID;
    return json.dump();
}

std::optional<NetLoginInfo> NetLoginInfo::FromJson(std::string_view text) {
    std::optional<Json> json = Object(text);
    if (!json) return std::nullopt;
    NetLoginInfo info;
    info.ErrorCode = Field<int32_t>(*json, "ErrorCode", 0);
    info.PlatformUserID = Field<std::string>(*json, "PlatformUserID", "");
    auto list = json->find("ServerInfos");
    // Null, a missing key or another type leaves ServerInfos unset, while [] sets it to an empty
    // list.
    if (list != json->end() && list->is_array()) {
        std::vector<LoginServerInfo> servers;
        for (const Json& entry : *list) {
            // Entries that are not objects are skipped, so [1, 2] also ends as an empty list.
            if (!entry.is_object()) continue;
            // Port is read as text: "7777" is kept, but the bare number 7777 becomes an empty
            // string.
            servers.push_back({Field<std::string>(entry, "name", ""), Field<std::string>(entry, "IP", ""),
                               Field<std::string>(entry, "Port", ""), Field<int32_t>(entry, "Freq", 0)});
        }
        info.ServerInfos = std::move(servers);
    }
    return info;
}
