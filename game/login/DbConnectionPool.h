#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "game/login/DatabaseSettings.h"
#include "game/login/DbConnection.h"

// Hands each statement a connection of its own while it runs: a fresh one, or
// this thread's idle one reset before reuse. A connection that saw any error is
// thrown away. Remembers whether the last connect failed, so that callers on
// the main thread can fail at once instead of waiting out a connect timeout.
class DbConnectionPool {
public:
    class Lease {
    public:
        Lease(DbConnectionPool& pool, std::unique_ptr<DbConnection> connection);
        ~Lease();
        Lease(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;

        DbConnection& operator*() const { return *connection_; }
        DbConnection* operator->() const { return connection_.get(); }
        // Drop the connection instead of keeping it (also done when an exception unwinds the lease).
        void Discard() { discard_ = true; }

    private:
        DbConnectionPool* pool_;
        std::unique_ptr<DbConnection> connection_;
        int exceptionsAtStart_;
        bool discard_ = false;
    };

    explicit DbConnectionPool(DatabaseSettings settings);

    // Throws DbUnavailableError at once when failFast and the last connect failed;
    // otherwise connects (throwing DbError on failure).
    Lease Acquire(bool failFast = false);

    // True after a failed connect, until a connect succeeds.
    bool down() const { return down_.load(); }
    const DatabaseSettings& settings() const { return settings_; }
    // Closes the idle connections of every thread.
    void DropIdle();
    // Closes the calling thread's idle connection (a worker thread about to end).
    void ReleaseThread();

    uint64_t connectsOpened() const { return opened_.load(); }

private:
    void Return(std::unique_ptr<DbConnection> connection);

    DatabaseSettings settings_;
    std::mutex mutex_;
    std::unordered_map<std::thread::id, std::unique_ptr<DbConnection>> idle_;
    std::atomic<bool> down_{false};
    std::atomic<uint64_t> opened_{0};
};
