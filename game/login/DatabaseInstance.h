#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "engine/core/Clock.h"
#include "game/login/DatabaseSettings.h"
#include "game/login/DbConnectionPool.h"
#include "game/login/DbReaderPool.h"
#include "game/login/QueuedQueries.h"

// An item-log entry not yet written.
struct LogInfo {
    std::string CharName;
    int64_t actionTime = 0;  // UTC seconds
    std::string Msg;
};

// The state behind the static Database: settings, connections, the write
// queue and the reader pool. One per process; tests make their own and put it
// in place with Database::Use.
class DatabaseInstance {
public:
    explicit DatabaseInstance(DatabaseSettings settings, engine::Clock& clock = engine::SystemClock::Instance());
    ~DatabaseInstance();
    DatabaseInstance(const DatabaseInstance&) = delete;
    DatabaseInstance& operator=(const DatabaseInstance&) = delete;

    const DatabaseSettings& settings() const { return pool_.settings(); }
    DbConnectionPool& pool() { return pool_; }
    engine::Clock& clock() const { return clock_; }
    int64_t UtcNow() const;

    // Creates the queue and starts its writer and the readers; later calls change nothing.
    void StartWriter();
    // None until the server starts.
    QueuedQueries* queryQueue() { return queue_.get(); }
    DbReaderPool* readers() { return readers_.get(); }
    // Drains the queue (bounded by the drain setting unless given) and joins the writer.
    bool Shutdown(double timeoutSeconds = -1);

    // Main thread only.
    std::deque<LogInfo>& logStrings() { return logStrings_; }
    // A key for one queued unit of appended rows, so that its retry finds the rows it already wrote.
    int64_t NewBatchKey();

private:
    DbConnectionPool pool_;
    engine::Clock& clock_;
    std::unique_ptr<QueuedQueries> queue_;
    std::unique_ptr<DbReaderPool> readers_;
    std::deque<LogInfo> logStrings_;
    std::mt19937_64 batchKeys_;
};
