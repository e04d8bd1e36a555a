#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "game/login/DbConnectionPool.h"
#include "game/login/QueryData.h"

// The write queue and its one writer thread. The main thread only produces;
// the writer runs one unit at a time in queue order and never dies: a unit that
// fails for good is logged, counted and skipped, one that fails for a transient
// reason (the server away, a deadlock) is run again after a growing pause, and
// nothing behind it runs first.
class QueuedQueries {
public:
    explicit QueuedQueries(DbConnectionPool& pool);
    ~QueuedQueries();
    QueuedQueries(const QueuedQueries&) = delete;
    QueuedQueries& operator=(const QueuedQueries&) = delete;

    // Callable from any thread.
    void QueueNonQuery(std::string sql, DbParameters parameters, int64_t userNo = 0);
    void Queue(QueryUnit unit);
    // Several units in their order, under one lock.
    void Queue(std::vector<QueryUnit> units);

    // true: starts the writer thread (once; later calls change nothing).
    // false: runs what is queued now on the calling thread, for tools and tests.
    void Execute(bool useBackground);
    bool running() const;

    // Blocks until the account's queued units are done; throws
    // DbPendingWritesError past the bound. 0 belongs to no account and never waits.
    void WaitForAccount(int64_t userNo, double timeoutSeconds) const;
    // Waits until every queued unit is done or the bound passes; then stops and
    // joins the writer, logging what is left. True when nothing was left.
    bool Drain(double timeoutSeconds);

    size_t size() const;
    uint64_t failures() const;
    uint64_t completed() const;
    // Units ever queued.
    uint64_t enqueued() const;

private:
    void WriterLoop();
    // False when the writer was told to give up while the unit waited to be retried.
    bool RunUnit(const QueryUnit& unit);
    void RunStatements(const QueryUnit& unit);
    void Finish(const QueryUnit& unit);

    DbConnectionPool& pool_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    mutable std::condition_variable done_;
    std::deque<QueryUnit> queue_;
    std::unordered_map<int64_t, int> pendingByAccount_;
    bool stop_ = false;
    bool abandon_ = false;
    bool outage_ = false;
    uint64_t failures_ = 0;
    uint64_t completed_ = 0;
    uint64_t enqueued_ = 0;
    std::thread writer_;
};
