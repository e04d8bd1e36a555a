/*
 * Follows the clock through a manager's life: 0 without a manager or with an idle one, the
 * server's time while it runs, a bound time on top of that, and 0 again after the shutdown. The
 * steps build on each other and must keep their order.
 */
#include <gtest/gtest.h>

#include "engine/net/NetworkManager.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/NetworkClock.h"
#include "game/testing/content/ScopedNetworkTime.h"

TEST(NetworkClock, ReadsTheServersClockWhileAServerRuns) {
    EXPECT_EQ(NetworkClock::Time(), 0.0);
    engine::testing::SteppedScene world;
    engine::net::NetworkManager manager;
    manager.port = 0;
    manager.bindAddress = "127.0.0.1";
    manager.AttachTo(world.scene);
    // A manager that runs nothing has no time yet.
    EXPECT_EQ(NetworkClock::Time(), 0.0);

    world.clock.Advance(3.0);
    // The 3 seconds before the start do not count: the server's time begins here, so the next
    // advance gives 1.5 rather than 4.5.
    manager.StartServer();
    world.clock.Advance(1.5);
    EXPECT_EQ(NetworkClock::Time(), manager.server.Time());
    EXPECT_DOUBLE_EQ(NetworkClock::Time(), 1.5);
    EXPECT_FLOAT_EQ(NetworkClock::Remaining(2.0), 0.5f);
    {
        // The bound time wins over the running server, and the end of the scope brings the
        // server's clock back.
        ScopedNetworkTime bound(40.0);
        EXPECT_EQ(NetworkClock::Time(), 40.0);
    }
    EXPECT_DOUBLE_EQ(NetworkClock::Time(), 1.5);
    manager.StopServer();
    manager.Detach();
    EXPECT_EQ(NetworkClock::Time(), 0.0);
}
