/*
 * Lends database connections through a Lease and takes them back when it ends. Acquire tries the
 * calling thread's idle connection first, then opens a new one and records in down_ whether that
 * worked. The mutex guards only the idle map; the flag and the counter are atomic. A lease keeps a
 * plain pointer to its pool, so the pool must outlive it.
 */
#include "game/login/DbConnectionPool.h"

#include <exception>

#include "game/login/DbError.h"

DbConnectionPool::Lease::Lease(DbConnectionPool& pool, std::unique_ptr<DbConnection> connection)
    : pool_(&pool), connection_(std::move(connection)), exceptionsAtStart_(std::uncaught_exceptions()) {}

DbConnectionPool::Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_),
      connection_(std::move(other.connection_)),
      exceptionsAtStart_(other.exceptionsAtStart_),
      discard_(other.discard_) {}

DbConnectionPool::Lease::~Lease() {
    // A moved-from lease holds no connection and has nothing to return.
    if (!connection_) return;
    // The count is compared with the one at the start, not with zero: a lease taken during
    // unwinding, at count 1, is still returned if it ends normally at 1.
    if (discard_ || std::uncaught_exceptions() > exceptionsAtStart_) return;  // the unique_ptr closes it
    pool_->Return(std::move(connection_));
}

DbConnectionPool::DbConnectionPool(DatabaseSettings settings) : settings_(std::move(settings)) {}

DbConnectionPool::Lease DbConnectionPool::Acquire(bool failFast) {
    // Only a successful connect clears down_, so some caller must keep coming without failFast or
    // the refusal would last.
    if (failFast && down_.load()) throw DbUnavailableError();
    if (settings_.reuseConnections) {
        std::unique_ptr<DbConnection> idle;
        {
            std::lock_guard lock(mutex_);
            auto it = idle_.find(std::this_thread::get_id());
            if (it != idle_.end()) {
                // Taking the connection out of the map lets the reset below, a round trip to the
                // server, run without the lock.
                idle = std::move(it->second);
                idle_.erase(it);
            }
        }
        // A reset that fails means the session is gone: open a fresh one.
        if (idle && idle->Reset()) return Lease(*this, std::move(idle));
    }
    try {
        auto fresh = DbConnection::Open(settings_);
        ++opened_;
        down_.store(false);
        return Lease(*this, std::move(fresh));
    } catch (const DbError&) {
        down_.store(true);
        throw;
    }
}

void DbConnectionPool::Return(std::unique_ptr<DbConnection> connection) {
    if (!settings_.reuseConnections) return;
    std::lock_guard lock(mutex_);
    // There is one slot per thread: when two leases overlap on a thread, the one ending last
    // replaces and closes the other's connection.
    idle_[std::this_thread::get_id()] = std::move(connection);
}

void DbConnectionPool::DropIdle() {
    std::unordered_map<std::thread::id, std::unique_ptr<DbConnection>> closing;
    {
        std::lock_guard lock(mutex_);
        // The swap leaves the closing of the connections until the lock is released.
        closing.swap(idle_);
    }
}

void DbConnectionPool::ReleaseThread() {
    // Declared before the lock, so it is destroyed after it and the connection closes with the
    // mutex free.
    std::unique_ptr<DbConnection> closing;
    std::lock_guard lock(mutex_);
    auto it = idle_.find(std::this_thread::get_id());
    if (it == idle_.end()) return;
    closing = std::move(it->second);
    idle_.erase(it);
}
