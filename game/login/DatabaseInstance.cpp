/*
 * Holds the connections, queue, readers and clock behind the static calls and governs their start
 * and stop. StartWriter brings up the queue before the readers; shutdown and destruction end the
 * readers first, then drain the queue.
 */
#include "game/login/DatabaseInstance.h"

#include <mysql.h>

#include <cmath>
#include <mutex>

namespace {
// Connector/C's global state must exist before any thread opens a connection.
void LibraryInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}
}  // namespace

// The comma expression runs the library initialisation before the pool, the first member, is
// constructed.
DatabaseInstance::DatabaseInstance(DatabaseSettings settings, engine::Clock& clock)
    : pool_((LibraryInitOnce(), std::move(settings))), clock_(clock), batchKeys_(std::random_device{}()) {}

DatabaseInstance::~DatabaseInstance() {
    readers_.reset();
    if (queue_) queue_->Drain(settings().drainTimeoutSeconds);
}

int64_t DatabaseInstance::UtcNow() const { return static_cast<int64_t>(std::floor(clock_.UtcSeconds())); }

void DatabaseInstance::StartWriter() {
    if (!queue_) queue_ = std::make_unique<QueuedQueries>(pool_);
    queue_->Execute(true);
    if (!readers_) readers_ = std::make_unique<DbReaderPool>(pool_, settings().readerThreads);
}

bool DatabaseInstance::Shutdown(double timeoutSeconds) {
    readers_.reset();
    if (!queue_) return true;
    // A negative timeout selects the configured one; zero is passed on as given.
    return queue_->Drain(timeoutSeconds < 0 ? settings().drainTimeoutSeconds : timeoutSeconds);
}

// Dropping one bit keeps the key within the non-negative range of int64_t.
int64_t DatabaseInstance::NewBatchKey() { return static_cast<int64_t>(batchKeys_() >> 1); }
