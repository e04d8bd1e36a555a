#pragma once

class NetworkManagerMMO;

// The dedicated server's stop on SIGINT or SIGTERM: every online player is
// saved as by the disconnect handling (so its online stamps are cleared), the
// server stops, and the write queue drains within the drain setting.
class ServerShutdown {
public:
    // False when writes were left in the queue at the drain's bound (they are
    // logged by the queue).
    static bool Run(NetworkManagerMMO& manager);
};
