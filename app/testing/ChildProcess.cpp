/*
 * Starts a program with fork and exec and gathers its output through one non-blocking pipe.
 * WaitForOutput and Wait call Read in short slices, which keeps them to their deadlines and the
 * pipe from filling up. Once exitCode is set the pid has been reaped and may belong to another
 * process, so Signal and the destructor leave it alone; pipeFd is -1 after the last writer has
 * closed.
 */
#include "app/testing/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe for " + program);
    pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + program);
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    // With its own write end open, the parent would not see the end of the output when the child
    // exits.
    close(fds[1]);
    pipeFd = fds[0];
    // Lets the loop in Read stop at an empty pipe instead of blocking there.
    fcntl(pipeFd, F_SETFL, fcntl(pipeFd, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (!exitCode) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    if (pipeFd >= 0) close(pipeFd);
}

void ChildProcess::Read(double timeoutSeconds) {
    if (pipeFd < 0) return;
    pollfd p{pipeFd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeoutSeconds * 1000)) <= 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeFd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            // Every writer closed it.
            close(pipeFd);
            pipeFd = -1;
        }
        return;
    }
}

bool ChildProcess::WaitForOutput(const std::string& text, double timeoutSeconds) {
    const double end = Now() + timeoutSeconds;
    size_t from = 0;
    for (;;) {
        if (output.find(text, from) != std::string::npos) return true;
        // A match may still begin in the tail: with 100 bytes searched for a text of 10, the next
        // search starts at 90.
        from = output.size() >= text.size() ? output.size() - text.size() : 0;
        const double left = end - Now();
        if (left <= 0 || pipeFd < 0) return output.find(text, from) != std::string::npos;
        Read(left < 0.2 ? left : 0.2);
    }
}

std::optional<int> ChildProcess::Wait(double timeoutSeconds) {
    const double end = Now() + timeoutSeconds;
    while (!exitCode) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        const double left = end - Now();
        if (left <= 0) return std::nullopt;
        // The pipe wakes the wait as soon as the child writes or closes it.
        if (pipeFd >= 0) {
            Read(left < 0.05 ? left : 0.05);
        } else {
            // With the pipe closed nothing wakes the wait, so it sleeps 10 ms between looks.
            pollfd none{};
            poll(&none, 0, 10);
        }
    }
    // What it wrote last; a grandchild that keeps the pipe open bounds this.
    const double drainEnd = Now() + 2.0;
    while (pipeFd >= 0 && Now() < drainEnd) Read(0.1);
    return exitCode;
}

void ChildProcess::Signal(int signal) {
    if (!exitCode) kill(pid, signal);
}
