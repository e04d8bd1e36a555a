#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A program started for a test or a benchmark, its output (stdout and stderr
// together) collected through a pipe. Every wait is bounded; the process is
// killed by its pid when the object goes before it ended.
class ChildProcess {
public:
    // Starts program with args; env entries are added to (or replace) this
    // process's environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid; }
    // Reads what is there and waits up to timeoutSeconds for text to appear
    // in the output; true when it did.
    bool WaitForOutput(const std::string& text, double timeoutSeconds);
    // The exit code, or 128 + the signal's number; none when it is still
    // running after timeoutSeconds.
    std::optional<int> Wait(double timeoutSeconds);
    void Signal(int signal);
    const std::string& Output() const { return output; }

private:
    // Takes what the pipe holds, waiting up to timeoutSeconds for some.
    void Read(double timeoutSeconds);

    pid_t pid = -1;
    int pipeFd = -1;
    std::optional<int> exitCode;
    std::string output;
};
