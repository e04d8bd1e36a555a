#pragma once

// Test-only: a Database instance on this test process's fresh database, with
// every table created. Included by the test files of this folder only.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/testing/SourceTree.h"
#include "engine/testing/TestDatabase.h"
#include "game/actors/interest/InterestComponents.h"
#include "game/actors/movement/MovementComponents.h"
#include "game/content/ContentLoader.h"
#include "game/login/Database.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/TestPlayer.h"

// The login tests' own content root: a few items, a passive and a buff skill,
// a quest and the player template. Every login test that reaches the content
// dictionaries uses it, as they are built once per process.
class LoginContent : public ContentTest {
public:
    static constexpr const char* loginRoot = "game/testing/content/Login/Resources";
    void TestBody() override {}
    void Prepare() {
        SetUp();
        engine::ComponentRegistry::Global().Register<TestPlayer>("TestPlayer");
        // The class templates walk and are seen as the game's players are.
        MovementComponents::Register(engine::ComponentRegistry::Global());
        InterestComponents::Register(engine::ComponentRegistry::Global());
        ContentLoader::SetRoot(engine::testing::SourceTree::Path(loginRoot));
    }
};

// Bounded pumping for conditions that other threads make true; never a sleep.
template <class Condition>
bool Eventually(Condition condition) {
    for (int i = 0; i < 5000000; ++i) {
        if (condition()) return true;
        std::this_thread::yield();
    }
    return condition();
}

class LoginTestDatabase : public ::testing::Test {
protected:
    static DatabaseSettings SettingsFor(const engine::testing::DbParams& p) {
        DatabaseSettings s;
        s.host = p.host;
        s.port = p.port;
        s.user = p.user;
        s.password = p.password;
        s.database = p.database;
        s.connectTimeoutSeconds = 2;
        return s;
    }

    void SetUp() override {
        const auto* params = engine::testing::TestDatabase::Get();
        if (!params) return;
        settings = SettingsFor(*params);
        Adjust(settings);
        instance = std::make_shared<DatabaseInstance>(settings, clock);
        Database::Use(instance);
        Database::Initialize();
        for (const char* table : {"accounts", "characters", "character_orders", "UserOnline", "log_Item", "indextables",
                                  "vok_warehouse_items", "account_lastonline", "character_pvpzones"})
            Database::_ExecuteNonQueryMySql(std::string("DELETE FROM `") + table + "`");
    }

    void TearDown() override {
        if (instance) instance->Shutdown(5);
        Database::Use(nullptr);
        instance.reset();
    }

    // Lets a fixture change the settings before the instance is made.
    virtual void Adjust(DatabaseSettings&) {}

    // A character row of plain values, as its insert: name, account and coins bound.
    static QueryData CharacterRow(const std::string& name, int64_t userNo, int64_t coins = 0) {
        return {
            "INSERT INTO `characters` (`name`, `UserNo`, `className`, `x`, `y`, `level`, `experience`, "
            "`skillExperience`, `health`, `mana`, `gold`, `coins`, `strength`, `dexterity`, `intelligence`, "
            "`AdvanceJob`, `Reincarnation`, `AbilityTanker`, `AbilityDPS`, `AbilityHealer`, `SkillTanker`, "
            "`SkillDPS`, `SkillHealer`, `PvpPoint`, `guild`, `rank`) VALUES (@name, @UserNo, 'Warrior', 0, 0, 1, "
            "0, 0, 1, 1, 0, @coins, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 0)",
            {{"name", name}, {"UserNo", userNo}, {"coins", coins}}};
    }
    static void AddCharacterRow(const std::string& name, int64_t userNo, int64_t coins = 0) {
        const QueryData row = CharacterRow(name, userNo, coins);
        Database::_ExecuteNonQueryMySql(row.SQL, row.parameters);
    }

    int64_t Count(const std::string& table) {
        return Database::ExecuteScalarMySql("SELECT COUNT(*) FROM `" + table + "`")->AsInt64("COUNT(*)");
    }

    engine::ManualClock clock;
    DatabaseSettings settings;
    std::shared_ptr<DatabaseInstance> instance;
};
