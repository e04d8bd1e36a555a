#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>

namespace engine::platform {

// One JSON POST over plain HTTP, run on a worker and polled each frame, so
// the main thread never waits on the network.
//
//   JsonPost post("127.0.0.1", 8680, "/MMO/LoginCertAsync", body);
//   ...each frame: if (auto answer = post.Poll()) handle(*answer);
class JsonPost {
public:
    struct Result {
        // False for a transport failure, a timeout or a status outside 2xx.
        bool ok = false;
        int status = 0;
        std::string body;
        // What went wrong, for the log (never the request's body).
        std::string error;
    };

    static constexpr std::chrono::seconds DefaultTimeout{15};

    JsonPost(std::string host, uint16_t port, std::string path, std::string body,
             std::chrono::milliseconds timeout = DefaultTimeout);
    ~JsonPost();
    JsonPost(const JsonPost&) = delete;
    JsonPost& operator=(const JsonPost&) = delete;

    // The result once the worker is done (once; none before and after).
    std::optional<Result> Poll();
    bool Done() const { return taken; }

private:
    std::future<Result> pending;
    bool taken = false;
};

}  // namespace engine::platform
