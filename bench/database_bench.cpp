// Against the private MariaDB (scripts/db start): a fresh connection per
// statement against a pooled one reset before reuse, the coin-order poll in
// its common case (no order), the lobby list, and the writer's throughput.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/ContentLoader.h"
#include "game/content/Extensions.h"
#include "game/content/NetworkClock.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"
#include "game/login/CharacterRecord.h"
#include "game/login/CharacterSaveSnapshot.h"
#include "game/login/Database.h"
#include "game/login/DbError.h"
#include "game/testing/content/TestPlayer.h"
#include "game/testing/content/TestSkills.h"

namespace {

DatabaseSettings BenchSettings(bool reuse) {
    DatabaseSettings s = DatabaseSettings::FromEnvironment();
    s.reuseConnections = reuse;
    s.accountWaitSeconds = 600;
    s.database += "_test_bench";
    return s;
}

// Creates the bench database once; false when the server is away.
bool PrepareDatabase() {
    static const bool ready = [] {
        try {
            // The bench's own database, made fresh: tables of an older run may differ.
            auto c = DbConnection::Open(DatabaseSettings::FromEnvironment());
            c->ExecuteNonQuery("DROP DATABASE IF EXISTS `" + BenchSettings(true).database + "`");
            c->ExecuteNonQuery("CREATE DATABASE `" + BenchSettings(true).database +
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

void AddCharacters(int64_t userNo, int count) {
    Database::_ExecuteNonQueryMySql("DELETE FROM `characters` WHERE `UserNo` = @u", {{"u", userNo}});
    for (int i = 0; i < count; ++i)
        Database::_ExecuteNonQueryMySql(
            "INSERT INTO `characters` (`name`, `UserNo`, `className`, `x`, `y`, `level`, `experience`, "
            "`skillExperience`, `health`, `mana`, `gold`, `coins`, `strength`, `dexterity`, `intelligence`, "
            "`AdvanceJob`, `Reincarnation`, `AbilityTanker`, `AbilityDPS`, `AbilityHealer`, `SkillTanker`, "
            "`SkillDPS`, `SkillHealer`, `PvpPoint`, `guild`, `rank`) VALUES (@name, @u, 'Warrior', 0, 0, 1, 0, 0, 1, "
            "1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 0)",
            {{"name", "bench" + std::to_string(userNo) + "_" + std::to_string(i)}, {"u", userNo}});
}

// The lobby list of an account with 4 characters, read on the calling thread.
void BM_LobbyList(benchmark::State& state) {
    if (!PrepareDatabase()) return state.SkipWithError("database server unavailable");
    auto instance = Use(true);
    AddCharacters(9001, 4);
    for (auto _ : state) benchmark::DoNotOptimize(Database::CharactersForAccount(9001));
    Database::Use(nullptr);
}
BENCHMARK(BM_LobbyList)->Unit(benchmark::kMicrosecond);

// The same read on the reader pool: the timed part is the main thread's share
// (handing the read over and running its callback), the wait is not timed.
void BM_LobbyListMainThreadShare(benchmark::State& state) {
    if (!PrepareDatabase()) return state.SkipWithError("database server unavailable");
    auto instance = Use(true);
    AddCharacters(9001, 4);
    Database::StartWriter();
    DbReaderPool& readers = *instance->readers();
    size_t names = 0;
    for (auto _ : state) {
        readers.Read<std::vector<std::string>>(
            9001, [] { return Database::CharactersForAccount(9001); },
            [&](std::optional<std::vector<std::string>> list, std::exception_ptr) {
                names += list ? list->size() : 0;
            });
        state.PauseTiming();
        while (readers.ready() == 0) std::this_thread::yield();
        state.ResumeTiming();
        readers.RunCompletions();
    }
    if (names != 4 * static_cast<size_t>(state.iterations())) state.SkipWithError("a lobby list came back wrong");
    Database::Use(nullptr);
}
BENCHMARK(BM_LobbyListMainThreadShare)->Unit(benchmark::kMicrosecond);

// 1,000 transactional units shaped like a character save (the row, then its
// 40 part rows deleted and inserted): the main thread's time to queue them,
// and the writer's time to finish them.
void BM_SaveShapedUnits(benchmark::State& state) {
    if (!PrepareDatabase()) return state.SkipWithError("database server unavailable");
    auto instance = Use(true);
    constexpr int kUnits = 1000, kParts = 40;
    double writerSeconds = 0;
    for (auto _ : state) {
        QueuedQueries queue(instance->pool());
        queue.Execute(true);
        const auto start = std::chrono::steady_clock::now();
        for (int u = 0; u < kUnits; ++u) {
            QueryUnit unit;
            unit.userNo = u + 1;
            unit.statements.push_back(
                {"INSERT INTO `vok_warehouse` (`UserNo`, `gold`, `level`) VALUES (@u, @g, 1) "
                 "ON DUPLICATE KEY UPDATE `gold` = VALUES(`gold`)",
                 {{"u", u + 1}, {"g", u}}});
            unit.statements.push_back({"DELETE FROM `vok_warehouse_items` WHERE `UserNo` = @u", {{"u", u + 1}}});
            std::string sql = "INSERT INTO `vok_warehouse_items` VALUES ";
            DbParameters parts{{"u", u + 1}};
            for (int p = 0; p < kParts; ++p) {
                const std::string n = std::to_string(p);
                sql += (p ? ", " : "") + std::string("(@u, @s") + n + ", 'Sword', 1, 0, FALSE, 0, 0, '', 0)";
                parts.push_back({"s" + n, p});
            }
            unit.statements.push_back({sql, std::move(parts)});
            queue.Queue(std::move(unit));
        }
        const auto queued = std::chrono::steady_clock::now();
        queue.Drain(600);
        const auto done = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(queued - start).count());
        writerSeconds += std::chrono::duration<double>(done - start).count();
    }
    const double perRun = writerSeconds / static_cast<double>(state.iterations());
    state.counters["writer_s"] = perRun;
    state.counters["units_per_s"] = kUnits / perRun;
    state.counters["rows_per_s"] = kUnits * (kParts + 1) / perRun;
    Database::Use(nullptr);
}
BENCHMARK(BM_SaveShapedUnits)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The login tests' content root (run from the source tree): items, skills, a quest, the player template.
constexpr const char* kContentRoot = "game/testing/content/Login/Resources";

void PrepareContent() {
    static const bool done = [] {
        RegisterTestSkillTypes();
        engine::ComponentRegistry& components = engine::ComponentRegistry::Global();
        engine::net::NetworkIdentity::Register(components);
        components.Register<TestPlayer>("TestPlayer");
        ContentLoader::SetRoot(kContentRoot);
        return true;
    }();
    (void)done;
}

ItemSlot Slot(const char* item, int32_t amount) {
    const ScriptableItem& data = *ScriptableItem::dict()->at(Extensions::GetStableHashCode(item));
    return ItemSlot(Item(data), std::nullopt, 0, 0, 0.0f, amount, 0, false, false);
}

// A player with a full inventory and every equipment slot worn.
TestPlayer& FullyEquipped(engine::Scene& scene, const std::string& name, int64_t userNo) {
    TestPlayer& p = TestPlayer::Create(scene, name);
    p.UserNo = userNo;
    p.SetClassName("TestPlayer");
    p.SetLevel(30);
    for (int i = 0; i < p.inventorySize; ++i) p.inventory.Add(Slot("Ore", 1 + i % 10));
    for (size_t i = 0; i < p.equipmentInfo.size(); ++i) p.equipment.Add(Slot(i % 2 ? "Cap" : "Bow", 1));
    p.SetTrash(Slot("Gem", 2));
    const ScriptableSkill& toughness = *ScriptableSkill::dict()->at(Extensions::GetStableHashCode("Toughness"));
    p.skillTemplates = {&toughness};
    p.skills.Add(Skill(toughness));
    Buff buff;
    buff.hash = Extensions::GetStableHashCode("Weakness");
    buff.level = 1;
    buff.buffTimeEnd = 60;
    p.buffs.Add(buff);
    p.quests.Add(Quest(Extensions::GetStableHashCode("Hunt"), 1, false, false, false));
    p.VOK_travelroutes.Add(VOK_TravelrouteClass("Harbour"));
    return p;
}

// CharacterSaveMany of 1,000 fully equipped players: the timed part is the
// main thread's; the writer's time to finish is a counter.
void BM_CharacterSaveMany(benchmark::State& state) {
    if (!PrepareDatabase()) return state.SkipWithError("database server unavailable");
    PrepareContent();
    auto instance = Use(true);
    for (const char* table : {"characters", "character_inventory", "character_equipment"})
        Database::_ExecuteNonQueryMySql(std::string("DELETE FROM `") + table + "`");
    engine::testing::SteppedScene world;
    std::vector<Player*> players;
    for (int i = 0; i < 1000; ++i) {
        TestPlayer& p = FullyEquipped(world.scene, "saver" + std::to_string(i), 10000 + i);
        Database::CharacterInsert(p);
        players.push_back(&p);
    }
    Database::StartWriter();
    double writerSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Database::CharacterSaveMany(players, true);
        const auto queued = std::chrono::steady_clock::now();
        Database::WaitForAccount(players.back()->UserNo);  // units run in order: the last one done means all are
        const auto done = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(queued - start).count());
        writerSeconds += std::chrono::duration<double>(done - start).count();
    }
    const double perRun = writerSeconds / static_cast<double>(state.iterations());
    // Rows written per character: its row, 31 inventory and 6 equipment rows, a skill, a buff, a quest, a route.
    const double rows = 1 + 31 + 6 + 1 + 1 + 1 + 1;
    state.counters["writer_s"] = perRun;
    state.counters["units_per_s"] = 1000 / perRun;
    state.counters["rows_per_s"] = 1000 * rows / perRun;
    if (instance->queryQueue()->failures() != 0) state.SkipWithError("a save failed");
    Database::Use(nullptr);
}
BENCHMARK(BM_CharacterSaveMany)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The main thread's part of one save: the snapshot a queued unit carries.
void BM_CharacterSnapshot(benchmark::State& state) {
    PrepareContent();
    engine::testing::SteppedScene world;
    TestPlayer& p = FullyEquipped(world.scene, "snapshot", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(CharacterSaveSnapshot::Of(p, 0, 0, std::make_shared<CharacterSaveSnapshot::Names>()));
}
BENCHMARK(BM_CharacterSnapshot)->Unit(benchmark::kMicrosecond);

// The main thread's snapshots of a save of 1,000 fully equipped players,
// without the database: the record with its whole slots (0) against the
// compact snapshot a queued save carries (1).
void BM_SaveSnapshots(benchmark::State& state) {
    PrepareContent();
    engine::testing::SteppedScene world;
    std::vector<TestPlayer*> players;
    for (int i = 0; i < 1000; ++i) players.push_back(&FullyEquipped(world.scene, "s" + std::to_string(i), i + 1));
    const bool compact = state.range(0) != 0;
    std::vector<std::shared_ptr<const void>> saves;
    saves.reserve(players.size());
    for (auto _ : state) {
        if (compact) {
            const auto names = std::make_shared<CharacterSaveSnapshot::Names>();
            for (TestPlayer* p : players)
                saves.push_back(
                    std::make_shared<const CharacterSaveSnapshot>(CharacterSaveSnapshot::Of(*p, 0, 0, names)));
        } else {
            for (TestPlayer* p : players)
                saves.push_back(std::make_shared<const CharacterRecord>(CharacterRecord::SavedOf(*p, 0)));
        }
        // The writer frees them, not the main thread.
        state.PauseTiming();
        saves.clear();
        state.ResumeTiming();
    }
    state.SetLabel(compact ? "compact snapshot" : "record");
}
BENCHMARK(BM_SaveSnapshots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The load of a full character: the read (on a reader in the server) and the
// main thread's share, making the player from its class and applying the record.
void BM_CharacterLoad(benchmark::State& state) {
    if (!PrepareDatabase()) return state.SkipWithError("database server unavailable");
    PrepareContent();
    auto instance = Use(true);
    engine::Resources resources{kContentRoot};
    const engine::Template* playerClass = resources.LoadPath<engine::Template>("Prefabs/TestPlayer");
    engine::testing::SteppedScene world;
    Database::_ExecuteNonQueryMySql("DELETE FROM `characters` WHERE `name` = 'loader'");
    TestPlayer& p = FullyEquipped(world.scene, "loader", 20000);
    Database::CharacterInsert(p);
    Database::CharacterSave(p, true, true, true);
    const bool mainShare = state.range(0) != 0;
    const auto record = CharacterRecord::Read("loader");
    for (auto _ : state) {
        if (mainShare) {
            Player* loaded = Database::CharacterLoad(*record, {playerClass}, world.scene);
            state.PauseTiming();
            world.scene.Destroy(loaded->GetGameObject());
            world.Step();
            state.ResumeTiming();
        } else {
            benchmark::DoNotOptimize(CharacterRecord::Read("loader"));
        }
    }
    state.SetLabel(mainShare ? "main thread: make and apply" : "read (reader thread)");
    Database::Use(nullptr);
}
BENCHMARK(BM_CharacterLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
