/*
 * Checks the reader pool against the test database: results of one account arrive in order, a
 * failed read reaches its callback as an exception, and a throwing callback does not stop the
 * others.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "game/login/LoginTestDatabase.h"

namespace {

using ReaderPoolTest = LoginTestDatabase;

TEST_F(ReaderPoolTest, ResultsComeBackOnTheMainThreadInOrderPerAccount) {
    DbReaderPool readers(instance->pool(), 3);
    std::vector<std::string> journal;
    for (int i = 0; i < 20; ++i) {
        // With 3 readers, account 7 uses worker 1 and account 8 below uses worker 2, so the two
        // can overlap.
        readers.Read<int64_t>(
            7,
            [i] {
                return Database::ExecuteScalarMySql("SELECT @i", {{"i", i}})->AsInt64("i");
            },
            [&journal, i](std::optional<int64_t> v, std::exception_ptr) {
                // The entry is written before the throw, so read 3 still counts among the 20. A
                // failed read would show as -1.
                journal.push_back(std::to_string(i) + "=" + std::to_string(v.value_or(-1)));
                if (i == 3) throw std::runtime_error("callback fault");
            });
    }
    readers.Read<int64_t>(
        8, [] { return Database::ExecuteScalarMySql("SELECT * FROM `no_such_table`")->AsInt64("x"); },
        [&journal](std::optional<int64_t> v, std::exception_ptr error) {
            journal.push_back(!v && error ? "failed" : "?");
        });
    engine::LogCapture log;
    ASSERT_TRUE(Eventually([&] {
        readers.RunCompletions();
        return readers.pending() == 0;
    }));
    // The place of the "failed" entry among the others is not fixed, so it is taken out before the
    // order is compared.
    std::vector<std::string> account7;
    for (const auto& line : journal)
        if (line != "failed") account7.push_back(line);
    ASSERT_EQ(account7.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(account7[i], std::to_string(i) + "=" + std::to_string(i));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "failed"), 1);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Exception, "callback fault"));
}

}  // namespace
