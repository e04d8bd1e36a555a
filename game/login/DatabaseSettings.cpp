#include "game/login/DatabaseSettings.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"

namespace {

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

void ReadText(const char* name, std::string& into) {
    if (auto v = Env(name)) into = *v;
}

// A malformed number keeps the default; the value is not echoed (it may be a secret typed in the wrong field).
template <class T, class Parse>
void ReadNumber(const char* name, T& into, Parse parse) {
    auto v = Env(name);
    if (!v) return;
    try {
        size_t used = 0;
        auto parsed = parse(*v, &used);
        if (used != v->size() || parsed < 0) throw std::invalid_argument(name);
        into = static_cast<T>(parsed);
    } catch (const std::exception&) {
        engine::Log::Warning(std::string("Ignoring malformed setting ") + name);
    }
}

void ReadUnsigned(const char* name, unsigned& into) {
    ReadNumber(name, into, [](const std::string& s, size_t* used) { return std::stoll(s, used); });
}

void ReadSeconds(const char* name, double& into) {
    ReadNumber(name, into, [](const std::string& s, size_t* used) { return std::stod(s, used); });
}

}  // namespace

DatabaseSettings DatabaseSettings::FromEnvironment() {
    DatabaseSettings s;
    ReadText("HANEUL_DB_HOST", s.host);
    ReadUnsigned("HANEUL_DB_PORT", s.port);
    ReadText("HANEUL_DB_NAME", s.database);
    ReadText("HANEUL_DB_USER", s.user);
    ReadText("HANEUL_DB_PASSWORD", s.password);
    ReadUnsigned("HANEUL_DB_CONNECT_TIMEOUT", s.connectTimeoutSeconds);
    ReadUnsigned("HANEUL_DB_READ_TIMEOUT", s.readTimeoutSeconds);
    ReadUnsigned("HANEUL_DB_WRITE_TIMEOUT", s.writeTimeoutSeconds);
    ReadSeconds("HANEUL_DB_RETRY_CAP", s.retryBackoffCapSeconds);
    ReadSeconds("HANEUL_DB_ACCOUNT_WAIT", s.accountWaitSeconds);
    ReadSeconds("HANEUL_DB_DRAIN_TIMEOUT", s.drainTimeoutSeconds);
    unsigned readers = static_cast<unsigned>(s.readerThreads);
    ReadUnsigned("HANEUL_DB_READERS", readers);
    s.readerThreads = static_cast<int>(readers);
    if (auto v = Env("HANEUL_DB_REUSE_CONNECTIONS")) s.reuseConnections = (*v != "0" && *v != "false");
    return s;
}

std::string DatabaseSettings::ConnectHost() const { return host == "localhost" ? "127.0.0.1" : host; }
