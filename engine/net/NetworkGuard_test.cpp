/*
 * Runs both guards through the four combinations of active server and client, and compares results
 * and log lines with a table.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/net/LocalChannel.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkServer.h"

namespace engine::net {
namespace {

constexpr const char* Signature = "void Entity::Revive(float)";

// Each side's guard fails, with its exact text, only where that side is not
// active in the process; on a host both pass.
TEST(NetworkGuard, EachGuardLogsItsTextOnlyWhereItsSideIsNotActive) {
    struct Case {
        bool server, client;
        bool serverPasses, clientPasses;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {false, true, false, true},
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "server " << c.server << ", client " << c.client);
        NetworkServer server;
        NetworkClient client;
        if (c.server) server.Start(false, 0);
        // The pair's other end is dropped at once: the guard asks for an active client, not for a
        // server that answers it.
        if (c.client) client.ConnectLocal(LocalChannel::CreatePair().second);
        // Capturing begins after both sides have started, so nothing logged by their start counts
        // in the exact size below.
        LogCapture log;
        EXPECT_EQ(NetworkGuard::ServerOnly(Signature), c.serverPasses);
        EXPECT_EQ(NetworkGuard::ClientOnly(Signature), c.clientPasses);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "[Server] function 'void Entity::Revive(float)' called on client"),
                  !c.serverPasses);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "[Client] function 'void Entity::Revive(float)' called on server"),
                  !c.clientPasses);
        // One line per failing guard: 2 with neither side active, 1 with one side, 0 on a host.
        EXPECT_EQ(log.Size(), size_t{!c.serverPasses} + size_t{!c.clientPasses});
    }
}

}  // namespace
}  // namespace engine::net
