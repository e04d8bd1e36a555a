/*
 * Runs one blocking HTTP POST on its own thread and hands the outcome back through a future.
 * Failures of every standard kind end up as a Result with ok false and a text in error, so the
 * polling side has a single path to handle.
 */
#include "engine/platform/JsonPost.h"

#include <httplib.h>

namespace engine::platform {

namespace {

JsonPost::Result Run(const std::string& host, uint16_t port, const std::string& path, const std::string& body,
                     std::chrono::milliseconds timeout) {
    JsonPost::Result result;
    httplib::Client client(host, port);
    // The limit is set separately for connecting, reading and writing, not once for the whole
    // exchange.
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    // Sets Content-Type and one Content-Length.
    httplib::Result answer = client.Post(path, body, "application/json");
    // No response arrived at all, so status stays 0; that tells a transport failure from a refusal
    // by the server.
    if (!answer) {
        result.error = httplib::to_string(answer.error());
        return result;
    }
    result.status = answer->status;
    result.body = answer->body;
    // A 404 gives ok false and "status 404", but its body is kept for the caller.
    result.ok = answer->status >= 200 && answer->status < 300;
    if (!result.ok) result.error = "status " + std::to_string(answer->status);
    return result;
}

}  // namespace

JsonPost::JsonPost(std::string host, uint16_t port, std::string path, std::string body,
                   std::chrono::milliseconds timeout)
    : pending(std::async(std::launch::async,
                         [host = std::move(host), port, path = std::move(path), body = std::move(body), timeout] {
                             // An exception left in the future would be rethrown by get() inside
                             // Poll, on the polling thread.
                             try {
                                 return Run(host, port, path, body, timeout);
                             } catch (const std::exception& e) {
                                 JsonPost::Result failed;
                                 failed.error = e.what();
                                 return failed;
                             }
                         })) {}

// The worker ends by its own timeout; waiting here is bounded by it.
JsonPost::~JsonPost() = default;

// get() may be called once only and empties the future, hence the flag, which also makes Done()
// true only after the result was handed over.
std::optional<JsonPost::Result> JsonPost::Poll() {
    if (taken || !pending.valid()) return std::nullopt;
    if (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    taken = true;
    return pending.get();
}

}  // namespace engine::platform
