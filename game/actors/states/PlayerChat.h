#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "engine/net/NetworkBehaviour.h"

// The player's chat component, in its least form: the server's information
// lines to the owner. The owner's client keeps the latest of them for the
// chat window.
class PlayerChat : public engine::net::NetworkBehaviour {
public:
    static constexpr size_t MaxInfoLines = 100;

    PlayerChat();

    // The owner's client's information lines, oldest first.
    std::deque<std::string> infoLines;

    // Server to the owner: one information line. Virtual so test doubles can record it.
    virtual void TargetMsgInfo(const std::string& message);
    void OnTargetMsgInfo(std::string message);

    // Registers the component's calls once per process.
    static void RegisterCalls();
};
