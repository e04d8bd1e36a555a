#pragma once

// Test-only: a private MariaDB server of one test, never the one the test
// binaries share, on a port nobody listens on; stopped with the test.

#include <cstdlib>
#include <string>

#include "engine/testing/ClosedPort.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/TempFolder.h"

class OwnDatabaseServer {
public:
    static constexpr const char* database = "outageDb";

    OwnDatabaseServer() : port_(engine::testing::ClosedPort()) {}
    ~OwnDatabaseServer() { Run("stop"); }
    OwnDatabaseServer(const OwnDatabaseServer&) = delete;
    OwnDatabaseServer& operator=(const OwnDatabaseServer&) = delete;

    // scripts/db start, stop or status on this server's own folder and port.
    bool Run(const char* verb) const {
        const std::string command = "HANEUL_DB_DIR='" + folder_.Path().string() +
                                    "' HANEUL_DB_PORT=" + std::to_string(port_) + " HANEUL_DB_NAME=" + database + " '" +
                                    engine::testing::SourceTree::Path("scripts/db").string() + "' " + verb +
                                    " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    unsigned port() const { return port_; }

private:
    engine::testing::TempFolder folder_;
    unsigned port_;
};
