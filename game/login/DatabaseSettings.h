#pragma once

#include <cstdint>
#include <string>

// The database layer's own settings, read from HANEUL_DB_* with the code
// defaults. The password is a secret: nothing here formats it into a text.
struct DatabaseSettings {
    std::string host = "127.0.0.1";
    unsigned port = 33306;
    std::string database = "dbName";
    std::string user = "dbUser";
    std::string password = "changeMe42";
    std::string characterSet = "utf8mb4";
    unsigned connectTimeoutSeconds = 5;
    unsigned readTimeoutSeconds = 30;
    unsigned writeTimeoutSeconds = 30;
    // Keep one idle connection per thread, reset before reuse; false opens a
    // fresh connection for every statement.
    bool reuseConnections = true;
    // The writer's retry delay after a transient failure doubles from 100 ms up to this.
    double retryBackoffCapSeconds = 5.0;
    // How long a read of an account's data waits for that account's queued writes.
    double accountWaitSeconds = 5.0;
    double drainTimeoutSeconds = 30.0;
    int readerThreads = 2;

    // Defaults overridden by HANEUL_DB_HOST, _PORT, _NAME, _USER, _PASSWORD,
    // _CONNECT_TIMEOUT, _READ_TIMEOUT, _WRITE_TIMEOUT, _RETRY_CAP, _ACCOUNT_WAIT,
    // _DRAIN_TIMEOUT, _READERS and _REUSE_CONNECTIONS.
    static DatabaseSettings FromEnvironment();

    // Connector/C takes "localhost" as its Unix socket; the local machine is
    // reached over TCP.
    std::string ConnectHost() const;
};
