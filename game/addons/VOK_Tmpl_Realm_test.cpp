/*
 * Tests the realm dictionary with the actors' test content and with a second root that repeats a
 * realm name. Both the lookup by hash and the refusal to build are covered.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "game/addons/VOK_Tmpl_Realm.h"
#include "game/content/ContentLoader.h"
#include "game/content/Extensions.h"
#include "game/testing/actors/ActorContentTest.h"

namespace {

using RealmTest = ActorContentTest;

TEST_F(RealmTest, RealmsLoadFromTheirFolderByNameHash) {
    const VOK_Tmpl_Realm::Dictionary* realms = VOK_Tmpl_Realm::dict();
    ASSERT_NE(realms, nullptr);
    EXPECT_EQ(realms->size(), 3u);
    const VOK_Tmpl_Realm* kingdom = realms->at(Extensions::GetStableHashCode("Kingdom"));
    EXPECT_EQ(kingdom->name, "Kingdom");
    EXPECT_EQ(VOK_Tmpl_Realm::Find(Extensions::GetStableHashCode("Kingdom")), kingdom);
    EXPECT_EQ(VOK_Tmpl_Realm::Find(Extensions::GetStableHashCode("Nowhere")), nullptr);
}

TEST_F(RealmTest, ARepeatedRealmNameLogsOneErrorPerNameAndBuildsNothing) {
    // Changing the root also drops any cached dictionary, so the next access reads the duplicates.
    ContentLoader::SetRoot(Content("Duplicates"));
    engine::LogCapture log;
    EXPECT_EQ(VOK_Tmpl_Realm::dict(), nullptr);
    EXPECT_EQ(VOK_Tmpl_Realm::Find(Extensions::GetStableHashCode("Empire")), nullptr);
    // The two lookups above each tried to build and logged their own error; clearing leaves the
    // count below to a single build.
    log.Clear();
    EXPECT_FALSE(VOK_Tmpl_Realm::BuildDictionary(ContentLoader::LoadFolder<VOK_Tmpl_Realm>("Realm/")).has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "multiple VOK_Tmpl_Realms with the name Kingdom."));
}

}  // namespace
