#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/testing/SourceTree.h"
#include "engine/testing/TempFolder.h"

namespace {

std::filesystem::path DbScript() { return engine::testing::SourceTree::Path("scripts/db"); }

// A live process that is not our database server: what a stale pid file names
// once the number has been reused.
class Bystander {
public:
    Bystander() {
        pid_ = fork();
        if (pid_ == 0) {
            execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Bystander() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }
    bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

int RunDb(const engine::testing::TempFolder& dir, const char* command) {
    std::string line =
        "HANEUL_DB_DIR='" + dir.Path().string() + "' '" + DbScript().string() + "' " + command + " >/dev/null 2>&1";
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DbScript, AStalePidFileNamingAnotherProcessIsNotOurServer) {
    engine::testing::TempFolder dir;
    Bystander other;
    ASSERT_GT(other.Pid(), 0);
    dir.Write("mysqld.pid", std::to_string(other.Pid()) + "\n");
    EXPECT_EQ(RunDb(dir, "status"), 1);
    EXPECT_EQ(RunDb(dir, "stop"), 0);
    EXPECT_TRUE(other.Alive()) << "scripts/db stop ended a process it did not start";
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "mysqld.pid"));
}

// A loopback port held open by this process, so that a server cannot take it.
class HeldPort {
public:
    HeldPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~HeldPort() {
        if (fd_ >= 0) close(fd_);
    }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Runs the script and returns its exit status and everything it printed.
std::pair<int, std::string> RunDbCapturing(const engine::testing::TempFolder& dir, int port, const char* command) {
    std::string line = "HANEUL_DB_DIR='" + dir.Path().string() + "' HANEUL_DB_PORT=" + std::to_string(port) + " '" +
                       DbScript().string() + "' " + command + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

// Without the check the script waited its full half minute for a server that
// had already died, then blamed an unanswered ping.
TEST(DbScript, AServerThatDiesOnATakenPortIsReportedAsSuch) {
    engine::testing::TempFolder dir;
    HeldPort taken;
    ASSERT_GT(taken.Port(), 0);
    auto [status, output] = RunDbCapturing(dir, taken.Port(), "start");
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("db: the server exited while starting (is port " + std::to_string(taken.Port()) +
                          " taken? set HANEUL_DB_PORT)"),
              std::string::npos)
        << output;
    EXPECT_EQ(RunDbCapturing(dir, taken.Port(), "status").first, 1);
}
