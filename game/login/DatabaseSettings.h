#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Settings.h"

// The database layer's own settings, declared into the program's settings
// (dbHost -> HANEUL_DB_HOST and so on). The password is a secret: nothing here
// formats it into a text.
struct DatabaseSettings {
    // The defaults of scripts/db.defaults, the one place they are kept.
    std::string host = HANEUL_DB_HOST_DEFAULT;
    unsigned port = static_cast<unsigned>(std::stoul(HANEUL_DB_PORT_DEFAULT));
    std::string database = HANEUL_DB_NAME_DEFAULT;
    std::string user = HANEUL_DB_USER_DEFAULT;
    std::string password = HANEUL_DB_PASSWORD_DEFAULT;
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

    // Declares dbHost, dbPort, dbName, dbUser, dbPassword (secret),
    // dbConnectTimeout, dbReadTimeout, dbWriteTimeout, dbReuseConnections,
    // dbRetryCap, dbAccountWait, dbDrainTimeout and dbReaders with the defaults above.
    static void Declare(engine::Settings& settings);
    // Throws engine::SettingsError naming a setting whose value is out of range.
    static DatabaseSettings From(const engine::Settings& settings);
    // Declare, then the HANEUL_DB_* variables, then From.
    static DatabaseSettings FromEnvironment();

    // Connector/C takes "localhost" as its Unix socket; the local machine is
    // reached over TCP.
    std::string ConnectHost() const;
};
