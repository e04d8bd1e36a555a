#pragma once

// Test-only: a private MariaDB server of one test, never the one the test
// binaries share, on a port nobody listens on; stopped with the test.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/testing/SourceTree.h"
#include "engine/testing/TempFolder.h"

class OwnDatabaseServer {
public:
    static constexpr const char* database = "outageDb";

    OwnDatabaseServer() : port_(FreePort()) {}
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

    // A port nobody listens on right now.
    static unsigned FreePort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        close(s);
        return ntohs(a.sin_port);
    }

private:
    engine::testing::TempFolder folder_;
    unsigned port_;
};
