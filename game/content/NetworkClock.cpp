/*
 * Answers what the network time is from one of several sources: a bound function first, then the
 * running server, then the active client, else 0. Remaining builds on Time, so a bound source
 * governs both.
 */
#include "game/content/NetworkClock.h"

#include <utility>

#include "engine/net/NetworkManager.h"

namespace {

// Created on first use and shared by the whole process, so it exists even if another static
// initialiser asks for the time.
std::function<double()>& bound() {
    static std::function<double()> instance;
    return instance;
}

}  // namespace

double NetworkClock::Time() {
    if (bound()) return bound()();
    engine::net::NetworkManager* manager = engine::net::NetworkManager::singleton;
    if (!manager) return 0.0;
    if (manager->IsServerActive()) return manager->server.Time();
    if (manager->IsClientActive()) return manager->client.Time();
    return 0.0;
}

float NetworkClock::Remaining(double end) {
    double now = Time();
    // Subtracts in double and narrows last: for end 100000.5 and now 100000.25 the result is 0.25,
    // while floats that large would lose precision before the subtraction.
    return now >= end ? 0.0f : static_cast<float>(end - now);
}

// Holds one source at a time; a second Bind replaces the first, and an empty function acts like
// Unbind.
void NetworkClock::Bind(std::function<double()> source) { bound() = std::move(source); }

void NetworkClock::Unbind() { bound() = nullptr; }

bool NetworkClock::Bound() { return static_cast<bool>(bound()); }
