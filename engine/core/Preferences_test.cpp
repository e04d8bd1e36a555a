/*
 * Exercises the store in memory, on files in temporary folders and as the shared instance. The
 * file tests open a second store on the same path, so what they read back comes from the disk and
 * not from the first store's map. The path test sets the environment variables it depends on.
 */
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/LogCapture.h"
#include "engine/testing/ScopedEnv.h"
#include "engine/testing/TempFolder.h"

namespace engine {
namespace {

TEST(Preferences, TypedValuesWithDefaults) {
    auto p = Preferences::InMemory();
    EXPECT_FALSE(p->HasKey("MoveOption"));
    EXPECT_EQ(p->GetInt("MoveOption"), 0);
    EXPECT_EQ(p->GetInt("SETTING_VOLUME_ON_bgm", 1), 1);
    EXPECT_FLOAT_EQ(p->GetFloat("SETTING_VOLUME_LEVEL_bgm", 1.0f), 1.0f);
    p->SetInt("MoveOption", 2);
    p->SetFloat("SETTING_VOLUME_LEVEL_bgm", 0.25f);
    p->SetString("LastServer", "하늘 1");
    EXPECT_TRUE(p->HasKey("MoveOption"));
    EXPECT_EQ(p->GetInt("MoveOption"), 2);
    EXPECT_FLOAT_EQ(p->GetFloat("SETTING_VOLUME_LEVEL_bgm"), 0.25f);
    EXPECT_EQ(p->GetString("LastServer"), "하늘 1");
    // A read of another kind gives the default.
    EXPECT_EQ(p->GetInt("LastServer", -1), -1);
    EXPECT_FLOAT_EQ(p->GetFloat("MoveOption", 9.0f), 9.0f);
    EXPECT_EQ(p->GetString("MoveOption", "none"), "none");
    // Setting a key again replaces the kind along with the value, so the int read below falls back
    // to 5.
    p->SetString("MoveOption", "text now");
    EXPECT_EQ(p->GetInt("MoveOption", 5), 5);
    p->DeleteKey("MoveOption");
    EXPECT_FALSE(p->HasKey("MoveOption"));
    p->Save();  // no file: nothing happens
}

TEST(Preferences, SaveAndReloadRoundTrip) {
    testing::TempFolder folder;
    // Two folder levels below the temporary one, for Save to create.
    auto file = folder.Path() / "config" / "haneul" / "preferences.json";
    {
        auto p = Preferences::AtFile(file);
        p->SetInt("SelectableCharacter", 3);
        p->SetFloat("SETTING_VOLUME_LEVEL_sfx", 1.0f);  // a whole float stays a float
        p->SetFloat("Scale", 0.1f);
        p->SetString("7_아린_skillbar_0", "Fireball");
        p->Save();
        // Set after Save, so it is lost with this store: destruction does not write.
        p->SetInt("Unsaved", 1);
    }
    auto p = Preferences::AtFile(file);
    EXPECT_EQ(p->GetInt("SelectableCharacter"), 3);
    EXPECT_EQ(p->GetFloat("SETTING_VOLUME_LEVEL_sfx"), 1.0f);
    // The file holds 1.0 and not 1, so the value is a float again and an int read gives the
    // default.
    EXPECT_EQ(p->GetInt("SETTING_VOLUME_LEVEL_sfx", -1), -1);
    // Exact equality holds: the float is widened to double, written with enough digits to restore
    // that double, and narrowed again.
    EXPECT_EQ(p->GetFloat("Scale"), 0.1f);
    EXPECT_EQ(p->GetString("7_아린_skillbar_0"), "Fireball");
    EXPECT_FALSE(p->HasKey("Unsaved"));
    // No temporary file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(file.parent_path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(Preferences, ABrokenFileStartsEmptyAndIsReplacedOnSave) {
    testing::TempFolder folder;
    auto file = folder.Write("preferences.json", "{ not json");
    // Has to exist before AtFile, which logs while it loads.
    LogCapture log;
    auto p = Preferences::AtFile(file);
    EXPECT_FALSE(p->HasKey("anything"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "preferences file"));
    p->SetInt("BGSound", 1);
    p->Save();
    EXPECT_EQ(Preferences::AtFile(file)->GetInt("BGSound"), 1);
}

TEST(Preferences, IntegersBeyondAnIntAreNotReadAsInts) {
    testing::TempFolder folder;
    auto file =
        folder.Write("preferences.json",
                     R"({"Wide": 4294967297, "Huge": 18446744073709551615, "Low": -2147483648, "High": 2147483647})");
    auto p = Preferences::AtFile(file);
    // 4294967297 is 2^32 + 1, and its low 32 bits alone are 1.
    EXPECT_EQ(p->GetInt("Wide", 7), 7);  // not 1
    EXPECT_EQ(p->GetInt("Huge", 7), 7);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int either.
    EXPECT_EQ(p->GetInt("Low"), -2147483647 - 1);
    EXPECT_EQ(p->GetInt("High"), 2147483647);
}

TEST(Preferences, DefaultPathFollowsTheEnvironment) {
    // HANEUL_PREFERENCES is looked at first, so it must be unset for the other choices to show.
    testing::ScopedEnv preferences("HANEUL_PREFERENCES", nullptr), config("XDG_CONFIG_HOME", "/x/config"), home("HOME");
    EXPECT_EQ(Preferences::DefaultPath(), std::filesystem::path("/x/config/haneul/preferences.json"));
    config.Set(nullptr);
    home.Set("/home/u");
    EXPECT_EQ(Preferences::DefaultPath(), std::filesystem::path("/home/u/.config/haneul/preferences.json"));
    // Wins although HOME is still set.
    preferences.Set("/tmp/p.json");
    EXPECT_EQ(Preferences::DefaultPath(), std::filesystem::path("/tmp/p.json"));
}

TEST(Preferences, SharedStoreCanBeReplacedForTests) {
    // Installed before the first Shared() call of this test, which could otherwise open the file
    // at the default path.
    auto previous = Preferences::SetShared(Preferences::InMemory());
    Preferences::Shared().SetInt("ShowEffect", 1);
    EXPECT_EQ(Preferences::Shared().GetInt("ShowEffect"), 1);
    EXPECT_TRUE(Preferences::Shared().File().empty());
    // `previous` may be null, in which case the next Shared() opens the default path.
    Preferences::SetShared(std::move(previous));
}

}  // namespace
}  // namespace engine
