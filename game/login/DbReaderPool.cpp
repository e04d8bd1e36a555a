/*
 * Runs database reads on worker threads and returns their outcomes to the thread that calls
 * RunCompletions. Submit queues a task on one worker, Loop runs it, and the callback it yields
 * waits in completions_ until RunCompletions takes it. One mutex guards the queues, the
 * completions, the count and the stop flag.
 */
#include "game/login/DbReaderPool.h"

#include <mysql.h>

#include <algorithm>

#include "engine/core/Log.h"

DbReaderPool::DbReaderPool(DbConnectionPool& pool, int threads) : pool_(pool) {
    const int count = std::max(1, threads);
    for (int i = 0; i < count; ++i) workers_.push_back(std::make_unique<Worker>());
    for (auto& w : workers_) w->thread = std::thread([this, worker = w.get()] { Loop(*worker); });
}

// A task already running is finished before the join returns, but queued tasks are dropped and
// waiting callbacks are never called.
DbReaderPool::~DbReaderPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    for (auto& w : workers_) {
        w->wake.notify_all();
        w->thread.join();
    }
}

void DbReaderPool::Submit(int64_t userNo, std::function<std::function<void()>()> task) {
    // With 3 workers, account 7 goes to 7 % 3 = 1 on each call, and that worker runs its tasks one
    // at a time.
    const auto index = static_cast<size_t>(userNo < 0 ? -userNo : userNo) % workers_.size();
    Worker& worker = *workers_[index];
    {
        std::lock_guard lock(mutex_);
        worker.tasks.push_back(std::move(task));
        ++inFlight_;
    }
    worker.wake.notify_one();
}

namespace {
thread_local bool onReaderThread = false;
}  // namespace

bool DbReaderPool::OnReaderThread() { return onReaderThread; }

void DbReaderPool::Loop(Worker& worker) {
    mysql_thread_init();
    onReaderThread = true;
    for (;;) {
        std::unique_lock lock(mutex_);
        worker.wake.wait(lock, [&] { return stop_ || !worker.tasks.empty(); });
        if (stop_) break;
        auto task = std::move(worker.tasks.front());
        worker.tasks.pop_front();
        // The task runs unlocked, so a slow query blocks neither Submit nor RunCompletions.
        lock.unlock();
        std::function<void()> completion = task();
        lock.lock();
        completions_.push_back(std::move(completion));
    }
    pool_.ReleaseThread();
    mysql_thread_end();
}

size_t DbReaderPool::RunCompletions() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Taking the batch out lets callbacks run without the mutex, which is not recursive: one
        // that queues another read would deadlock otherwise.
        ready.swap(completions_);
        inFlight_ -= ready.size();
    }
    // One failing callback must not take the others' results with it.
    for (auto& c : ready) {
        try {
            c();
        } catch (const std::exception& e) {
            engine::Log::Exception(std::string("A database read's callback failed: ") + e.what(), "Database");
        }
    }
    return ready.size();
}

size_t DbReaderPool::pending() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

size_t DbReaderPool::ready() const {
    std::lock_guard lock(mutex_);
    return completions_.size();
}
