#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "game/login/DbConnectionPool.h"

// A few reader threads, each with its own connection, that run the login
// road's reads and the periodic polls off the main thread. Each result comes
// back as a callback that the main thread runs at its next RunCompletions. The
// reads of one account always go to the same thread, so their results return
// in the order they were asked for.
class DbReaderPool {
public:
    DbReaderPool(DbConnectionPool& pool, int threads);
    ~DbReaderPool();
    DbReaderPool(const DbReaderPool&) = delete;
    DbReaderPool& operator=(const DbReaderPool&) = delete;

    // `read` runs on a reader; `then` runs on the main thread with its value,
    // or with none and the exception the read threw.
    template <class R>
    void Read(int64_t userNo, std::function<R()> read, std::function<void(std::optional<R>, std::exception_ptr)> then) {
        Submit(userNo, [read = std::move(read), then = std::move(then)]() -> std::function<void()> {
            try {
                auto value = std::make_shared<std::optional<R>>(read());
                return [then, value] { then(std::move(*value), nullptr); };
            } catch (...) {
                auto error = std::current_exception();
                return [then, error] { then(std::nullopt, error); };
            }
        });
    }

    // True on a reader thread: it may wait out a connect, so its reads try
    // the server even while the main thread fails fast.
    static bool OnReaderThread();

    // Runs the callbacks of the reads that finished; main thread, once a frame.
    // Returns how many ran.
    size_t RunCompletions();
    // Reads queued, running, or finished with their callback not yet run.
    size_t pending() const;
    // Finished reads whose callbacks wait for RunCompletions.
    size_t ready() const;

private:
    struct Worker {
        std::deque<std::function<std::function<void()>()>> tasks;
        std::condition_variable wake;
        std::thread thread;
    };

    void Submit(int64_t userNo, std::function<std::function<void()>()> task);
    void Loop(Worker& worker);

    DbConnectionPool& pool_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::deque<std::function<void()>> completions_;
    size_t inFlight_ = 0;
    bool stop_ = false;
};
