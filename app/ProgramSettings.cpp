/*
 * Declares the program's settings with their defaults and help texts, and copies the networking
 * ones into a network manager and its server. The two functions are tied together by the setting
 * names, so a name and its value type have to agree in both. A port out of range, or a negative
 * value read through Count, throws; fields are written as they are read, so a throw leaves the
 * earlier ones already changed.
 */
#include "app/ProgramSettings.h"

#include <cstdint>
#include <string>

#include "engine/net/NetworkManager.h"
#include "engine/net/ServerLimits.h"
#include "game/login/DatabaseSettings.h"
#include "game/login/NetworkManagerMMO.h"

void DeclareProgramSettings(engine::Settings& s) {
    // Default-constructed, so that a number changed in ServerLimits changes the declared default
    // with it.
    const engine::net::ServerLimits limits;
    s.Declare("frameRate", 30.0, "frames a second of the server and of the headless client");
    s.Declare("networkAddress", std::string("localhost"), "server address a client connects to");
    // The braces give the default the 64-bit type GetInt's result is held in; a bare 7777 would be
    // an int.
    s.Declare("serverPort", int64_t{7777}, "TCP port of the server");
    s.Declare("bindAddress", std::string("0.0.0.0"), "address the server listens on");
    s.Declare("startOnHeadless", true, "a process without a display starts as a server");
    s.Declare("maxMessageSize", static_cast<int64_t>(engine::net::NetworkServer::DefaultMaxMessageSize),
              "largest message in bytes; a larger frame disconnects");
    s.Declare("maxConnections", static_cast<int64_t>(limits.maxConnections), "connections at once");
    s.Declare("maxConnectionsPerAddress", static_cast<int64_t>(limits.maxConnectionsPerAddress),
              "connections at once from one address");
    s.Declare("acceptsPerFrame", static_cast<int64_t>(limits.acceptsPerFrame), "new connections taken a frame");
    s.Declare("loginDeadline", limits.loginDeadline, "seconds a connection has to log in");
    s.Declare("idleTimeout", limits.idleTimeout, "seconds without a message before a connection is closed");
    s.Declare("receiveMessagesPerFrame", static_cast<int64_t>(limits.receiveMessagesPerFrame),
              "messages taken from one connection a frame");
    s.Declare("receiveBytesPerFrame", static_cast<int64_t>(limits.receiveBytesPerFrame),
              "bytes taken from one connection a frame");
    s.Declare("maxViolations", static_cast<int64_t>(limits.maxViolations),
              "protocol violations before a connection is closed");
    s.Declare("minPingInterval", limits.minPingInterval, "least seconds between two answered pings");
    s.Declare("maxSendLag", limits.maxSendLag, "seconds of unsent data before a connection is dropped");
    s.Declare("logInterval", limits.logInterval, "seconds between two log lines of one kind of event");
    // A literal, because this value belongs to the server itself and not to its ServerLimits.
    s.Declare("stateSendInterval", 0.1, "seconds between two writes of only state changes to a connection");
    s.Declare("worldScene", std::string("World"), "scene the program loads: its manager, places and monsters");
    s.Declare("characterName", std::string("Saebyeol"), "name of the character a new account's host creates");
    s.Declare("standInHost", std::string("127.0.0.1"), "host of the login-certificate stand-in the host asks");
    s.Declare("standInPort", int64_t{8680}, "port of the login-certificate stand-in the host asks");
    DatabaseSettings::Declare(s);
    NetworkManagerMMO::DeclareSettings(s);
}

namespace {
// Reads an integer setting as a size. The sign is tested before the cast, because -1 cast to a
// 64-bit size_t becomes 18446744073709551615, a limit that would never be reached. Zero passes.
size_t Count(const engine::Settings& s, const char* name) {
    int64_t v = s.GetInt(name);
    if (v < 0) throw engine::SettingsError(std::string("setting '") + name + "' must not be negative");
    return static_cast<size_t>(v);
}
}  // namespace

void ApplyNetworkSettings(const engine::Settings& s, engine::net::NetworkManager& manager) {
    manager.networkAddress = s.GetString("networkAddress");
    // Kept in 64 bits until the range is checked: cast first, 65537 would wrap to port 1
    // unnoticed. Zero is accepted and lets the system pick a free port.
    int64_t port = s.GetInt("serverPort");
    if (port < 0 || port > 65535) throw engine::SettingsError("setting 'serverPort' must be a port (0-65535)");
    manager.port = static_cast<uint16_t>(port);
    manager.bindAddress = s.GetString("bindAddress");
    manager.startOnHeadless = s.GetBool("startOnHeadless");
    manager.maxMessageSize = Count(s, "maxMessageSize");
    // A reference, so that the assignments below land in the server's own limits and not in a
    // copy.
    engine::net::ServerLimits& limits = manager.server.limits;
    limits.maxConnections = Count(s, "maxConnections");
    limits.maxConnectionsPerAddress = Count(s, "maxConnectionsPerAddress");
    limits.acceptsPerFrame = Count(s, "acceptsPerFrame");
    limits.loginDeadline = s.GetDouble("loginDeadline");
    limits.idleTimeout = s.GetDouble("idleTimeout");
    limits.receiveMessagesPerFrame = Count(s, "receiveMessagesPerFrame");
    limits.receiveBytesPerFrame = Count(s, "receiveBytesPerFrame");
    limits.maxViolations = static_cast<int32_t>(s.GetInt("maxViolations"));
    limits.minPingInterval = s.GetDouble("minPingInterval");
    limits.maxSendLag = s.GetDouble("maxSendLag");
    limits.logInterval = s.GetDouble("logInterval");
    manager.server.stateSendInterval = s.GetDouble("stateSendInterval");
}
