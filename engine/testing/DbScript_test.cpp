#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/testing/TempFolder.h"

namespace {

// scripts/db of this source tree.
std::filesystem::path DbScript() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "db";
}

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
    std::string line = "HANEUL_DB_DIR='" + dir.Path().string() + "' '" + DbScript().string() + "' " + command +
                       " >/dev/null 2>&1";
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

}  // namespace
