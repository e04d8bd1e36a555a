/*
 * Carries information lines from the server to the owner's client: TargetMsgInfo sends,
 * OnTargetMsgInfo receives, and the 101st line pushes out the oldest.
 */
#include "game/actors/states/PlayerChat.h"

#include "engine/net/RemoteCallRegistry.h"

PlayerChat::PlayerChat() { RegisterCalls(); }

void PlayerChat::RegisterCalls() {
    // The static's initialiser runs once, so later constructions skip the registration.
    static const bool registered = [] {
        engine::net::RemoteCallRegistry::Register<&PlayerChat::OnTargetMsgInfo>(engine::net::RemoteCallKind::TargetRpc,
                                                                                "PlayerChat", "TargetMsgInfo");
        return true;
    }();
    (void)registered;
}

void PlayerChat::TargetMsgInfo(const std::string& message) { Target<&PlayerChat::OnTargetMsgInfo>(message); }

void PlayerChat::OnTargetMsgInfo(std::string message) {
    infoLines.push_back(std::move(message));
    while (infoLines.size() > MaxInfoLines) infoLines.pop_front();
}
