#pragma once

#include "engine/core/Settings.h"

namespace engine::net {
class NetworkManager;
}

// The settings of the haneul program, with their code defaults.
void DeclareProgramSettings(engine::Settings& settings);
// Hands the networking settings to the manager and its server.
void ApplyNetworkSettings(const engine::Settings& settings, engine::net::NetworkManager& manager);
