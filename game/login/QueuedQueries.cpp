/*
 * Runs queued units of SQL in the order they came, on the calling thread or on one background
 * writer. A unit stays at the front of the queue while it runs and leaves it once it is written or
 * given up as failed, so the size and the account counts include it. Transient errors are retried
 * with a growing delay; others are logged, counted and skipped. Queue, counters and flags change
 * under one mutex; `work_` wakes the writer, while `done_` wakes callers waiting for progress and
 * a writer in its retry delay.
 */
#include "game/login/QueuedQueries.h"

#include <mysql.h>

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/login/DbError.h"

namespace {
// First delay of both the retries and the idle probe; each doubles it up to the cap. With a cap of
// 1 the waits are 0.1, 0.2, 0.4, 0.8 and then 1 second.
constexpr double kFirstBackoffSeconds = 0.1;

std::chrono::duration<double> Seconds(double s) { return std::chrono::duration<double>(s); }
}  // namespace

QueuedQueries::QueuedQueries(DbConnectionPool& pool) : pool_(pool) {}

QueuedQueries::~QueuedQueries() {
    // Destroying a joinable std::thread ends the program, so a writer still there is stopped
    // first, without waiting for the units left.
    if (writer_.joinable()) Drain(0);
}

void QueuedQueries::QueueNonQuery(std::string sql, DbParameters parameters, int64_t userNo) {
    QueryUnit unit;
    unit.statements.push_back({std::move(sql), std::move(parameters)});
    unit.userNo = userNo;
    Queue(std::move(unit));
}

void QueuedQueries::Queue(QueryUnit unit) {
    std::vector<QueryUnit> one;
    one.push_back(std::move(unit));
    Queue(std::move(one));
}

void QueuedQueries::Queue(std::vector<QueryUnit> units) {
    {
        std::lock_guard lock(mutex_);
        for (auto& unit : units) {
            // Counted under the same lock as the push, so WaitForAccount cannot see the account as
            // free while its unit is queued.
            if (unit.userNo != 0) ++pendingByAccount_[unit.userNo];
            queue_.push_back(std::move(unit));
            ++enqueued_;
        }
    }
    work_.notify_one();
}

void QueuedQueries::Execute(bool useBackground) {
    if (!useBackground) {
        for (;;) {
            std::unique_lock lock(mutex_);
            if (queue_.empty()) return;
            // The writer thread, once started, is the only one that runs units.
            if (writer_.joinable()) return;
            const QueryUnit& unit = queue_.front();  // deque references survive push_back
            // Others can go on queueing during the database call; the unit stays valid because
            // only Finish pops it.
            lock.unlock();
            RunUnit(unit);
            Finish(unit);
        }
    }
    std::lock_guard lock(mutex_);
    if (writer_.joinable() || stop_) return;
    writer_ = std::thread([this] { WriterLoop(); });
}

bool QueuedQueries::running() const {
    std::lock_guard lock(mutex_);
    return writer_.joinable() && !stop_;
}

void QueuedQueries::WriterLoop() {
    // The MySQL client library keeps state per thread, so this is paired with mysql_thread_end on
    // the same thread.
    mysql_thread_init();
    double probeDelay = kFirstBackoffSeconds;
    for (;;) {
        std::unique_lock lock(mutex_);
        if (pool_.down() && queue_.empty() && !stop_) {
            // Nothing to write, but the main thread fails fast until a connect works again.
            work_.wait_for(lock, Seconds(probeDelay), [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty() && !stop_) {
                // The connect runs without the mutex, or callers that queue would be held up by
                // it.
                lock.unlock();
                try {
                    pool_.Acquire();
                    probeDelay = kFirstBackoffSeconds;
                } catch (const DbError&) {
                    probeDelay = std::min(probeDelay * 2, pool_.settings().retryBackoffCapSeconds);
                }
                continue;
            }
        }
        work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        // `stop_` alone lets the writer finish what is queued; `abandon_` makes it leave the rest.
        if (abandon_ || queue_.empty()) break;
        const QueryUnit& unit = queue_.front();
        lock.unlock();
        // False means the retries were abandoned: the unit is not finished and stays in the queue.
        if (!RunUnit(unit)) break;
        Finish(unit);
    }
    pool_.ReleaseThread();
    mysql_thread_end();
    done_.notify_all();
}

void QueuedQueries::Finish(const QueryUnit& unit) {
    {
        std::lock_guard lock(mutex_);
        if (unit.userNo != 0) {
            auto it = pendingByAccount_.find(unit.userNo);
            // The entry goes at zero because WaitForAccount tests for the key: two units of one
            // account count 2, then 1, then no entry.
            if (it != pendingByAccount_.end() && --it->second <= 0) pendingByAccount_.erase(it);
        }
        // `unit` refers to this front element and must not be used after the pop.
        queue_.pop_front();
        ++completed_;
    }
    done_.notify_all();
}

void QueuedQueries::RunStatements(const QueryUnit& unit) {
    // Built before a connection is taken, and again on each retry.
    const std::vector<QueryData> built = unit.build ? unit.build() : std::vector<QueryData>{};
    const std::vector<QueryData>& statements = unit.build ? built : unit.statements;
    auto lease = pool_.Acquire();
    if (statements.size() == 1) {
        lease->ExecuteNonQuery(statements.front().SQL, statements.front().parameters);
        return;
    }
    lease->Begin();
    try {
        for (const auto& s : statements) lease->ExecuteNonQuery(s.SQL, s.parameters);
        lease->Commit();
    } catch (...) {
        lease->Rollback();
        // Passed on so that RunUnit can choose between a retry and a skip.
        throw;
    }
}

// Returns true when the unit is done with, even if it failed, so one bad unit does not block those
// behind it; false only when a shutdown cuts the retries short.
bool QueuedQueries::RunUnit(const QueryUnit& unit) {
    double backoff = kFirstBackoffSeconds;
    for (;;) {
        try {
            RunStatements(unit);
            std::lock_guard lock(mutex_);
            if (outage_) {
                outage_ = false;
                engine::Log::Info("Database writer: the database is reachable again", "Database");
            }
            return true;
        } catch (const DbError& e) {
            if (!e.transient()) {
                engine::Log::Error(e.what(), "Database");
                std::lock_guard lock(mutex_);
                ++failures_;
                return true;
            }
            std::unique_lock lock(mutex_);
            // The flag keeps the log to one line per outage, however many retries it takes.
            if (!outage_) {
                outage_ = true;
                engine::Log::Error(
                    fmt::format("Database writer: database unavailable ({}), {} unit(s) queued; retrying", e.what(),
                                queue_.size()),
                    "Database");
            }
            // Waits on `done_`, which Drain notifies after setting `abandon_`, so a shutdown need
            // not sit out the delay.
            if (done_.wait_for(lock, Seconds(backoff), [&] { return abandon_; })) return false;
            backoff = std::min(backoff * 2, pool_.settings().retryBackoffCapSeconds);
        } catch (const std::exception& e) {
            engine::Log::Error(fmt::format("Database writer: a unit failed and is skipped: {}", e.what()), "Database");
            std::lock_guard lock(mutex_);
            ++failures_;
            return true;
        } catch (...) {
            engine::Log::Error("Database writer: a unit failed and is skipped", "Database");
            std::lock_guard lock(mutex_);
            ++failures_;
            return true;
        }
    }
}

// A unit that failed and was skipped no longer counts as pending, so returning does not prove that
// the data was written.
void QueuedQueries::WaitForAccount(int64_t userNo, double timeoutSeconds) const {
    if (userNo == 0) return;
    std::unique_lock lock(mutex_);
    if (!done_.wait_for(lock, Seconds(timeoutSeconds), [&] { return !pendingByAccount_.contains(userNo); }))
        throw DbPendingWritesError(userNo);
}

bool QueuedQueries::Drain(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    if (stop_ && !writer_.joinable()) return queue_.empty();  // drained before: said once
    // Without a writer nothing would empty the queue, so the wait ends at once and the second
    // check gives the result.
    const bool emptied = done_.wait_for(lock, Seconds(timeoutSeconds), [&] {
        return queue_.empty() || !writer_.joinable();
    }) && queue_.empty();
    if (!emptied) {
        abandon_ = true;
        engine::Log::Error(fmt::format("Database writer: {} unit(s) not written at shutdown; the first: {}",
                                       queue_.size(), queue_.front().FirstSql()),
                           "Database");
    }
    stop_ = true;
    // The writer needs the mutex to see the flags and leave, so joining with it held would
    // deadlock.
    lock.unlock();
    work_.notify_all();
    done_.notify_all();
    if (writer_.joinable()) writer_.join();
    return emptied;
}

size_t QueuedQueries::size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

uint64_t QueuedQueries::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

// Skipped units count too, since Finish runs for them as well.
uint64_t QueuedQueries::completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

uint64_t QueuedQueries::enqueued() const {
    std::lock_guard lock(mutex_);
    return enqueued_;
}
