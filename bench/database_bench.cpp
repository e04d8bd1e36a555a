// Against the private MariaDB (scripts/db start): a fresh connection per
// statement against a pooled one reset before reuse, and the coin-order poll
// in its common case (no order).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "game/login/Database.h"
#include "game/login/DbError.h"

namespace {

DatabaseSettings BenchSettings(bool reuse) {
    DatabaseSettings s = DatabaseSettings::FromEnvironment();
    s.reuseConnections = reuse;
    s.database += "_test_bench";
    return s;
}

// Creates the bench database once; false when the server is away.
bool PrepareDatabase() {
    static const bool ready = [] {
        try {
            auto c = DbConnection::Open(DatabaseSettings::FromEnvironment());
            c->ExecuteNonQuery("CREATE DATABASE IF NOT EXISTS `" + BenchSettings(true).database +
                               "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
            return true;
        } catch (const DbError& e) {
            engine::Log::Error(e.what());
            return false;
        }
    }();
    return ready;
}

std::shared_ptr<DatabaseInstance> Use(bool reuse) {
    auto instance = std::make_shared<DatabaseInstance>(BenchSettings(reuse));
    Database::Use(instance);
    Database::Initialize();
    return instance;
}

void BM_Statement(benchmark::State& state) {
    if (!PrepareDatabase()) return state.SkipWithError("database server unavailable");
    auto instance = Use(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(Database::ExecuteScalarMySql("SELECT @v", {{"v", 1}}));
    state.SetLabel(state.range(0) ? "pooled, reset before reuse" : "fresh connection each");
    Database::Use(nullptr);
}
BENCHMARK(BM_Statement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GrabCharacterOrdersNoOrder(benchmark::State& state) {
    if (!PrepareDatabase()) return state.SkipWithError("database server unavailable");
    auto instance = Use(true);
    for (auto _ : state) benchmark::DoNotOptimize(Database::GrabCharacterOrders(12345));
    Database::Use(nullptr);
}
BENCHMARK(BM_GrabCharacterOrdersNoOrder)->Unit(benchmark::kMicrosecond);

// Main-thread cost of queueing a unit, and the writer's throughput draining 1,000 of them.
void BM_QueueAndDrain(benchmark::State& state) {
    if (!PrepareDatabase()) return state.SkipWithError("database server unavailable");
    auto instance = Use(true);
    Database::_ExecuteNonQueryMySql("CREATE TABLE IF NOT EXISTS `bench_state` (`k` INT PRIMARY KEY, `v` INT NOT NULL)");
    int round = 0;
    for (auto _ : state) {
        QueuedQueries queue(instance->pool());
        ++round;
        for (int k = 0; k < 1000; ++k)
            queue.QueueNonQuery("INSERT INTO `bench_state` (`k`, `v`) VALUES (@k, @v) ON DUPLICATE KEY UPDATE `v` = @v",
                                {{"k", k}, {"v", round}});
        queue.Execute(true);
        queue.Drain(60);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    Database::Use(nullptr);
}
BENCHMARK(BM_QueueAndDrain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
