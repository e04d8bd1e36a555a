/*
 * Tests the teleport item against a stepped scene with a real network manager, using a TestPlayer
 * that records its warps and shown texts. The fixture places the player, the start positions and
 * the marker, and Hold fills slot 0. Each test then sets the item's fields, calls Use on that slot
 * and compares units held with warps recorded. The last two tests cover the tooltip and loading
 * from JSON.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/net/NetworkManager.h"
#include "engine/testing/SteppedScene.h"
#include "engine/testing/TempFolder.h"
#include "game/addons/VOK_Tmpl_PortableTeleport.h"
#include "game/content/ContentLoader.h"
#include "game/content/ItemSlot.h"
#include "game/testing/content/ContentTest.h"
#include "game/testing/content/TestPlayer.h"

namespace {

// A player in the world at (3, 4) with one inventory slot, two start
// positions, of which the western one is nearer, and the marker "Harbour".
class PortableTeleportTest : public ContentTest {
protected:
    // Must stay declared before player, whose initializer creates the object in this world's
    // scene.
    engine::testing::SteppedScene world;
    engine::net::NetworkManager manager;
    TestPlayer& player = TestPlayer::Create(world.scene);
    VOK_Tmpl_PortableTeleport teleport;

    void SetUp() override {
        ContentTest::SetUp();
        player.GetTransform().SetPosition(engine::Vector3(3, 4, 0));
        engine::GameObject& east = world.scene.CreateObject("EastStart");
        east.GetTransform().SetPosition(engine::Vector3(20, 4, 0));
        engine::GameObject& west = world.scene.CreateObject("WestStart");
        west.GetTransform().SetPosition(engine::Vector3(-2, 4, 0));
        // The farther position is registered first, so taking the first entry instead of the
        // nearest would fail: east is 17 units from the player at x 3, west is 5.
        manager.RegisterStartPosition(east);
        manager.RegisterStartPosition(west);
        // The height of 2 lets a test see that only x and y reach the warp.
        world.scene.CreateObject("Harbour").GetTransform().SetPosition(engine::Vector3(50, -7, 2));
        teleport.name = "Scroll";
        Hold(1);
    }

    // Clears the inventory first, so the new slot is always index 0, the one Use and Held work on.
    void Hold(int32_t amount) {
        player.inventory.Clear();
        player.inventory.Add(ItemSlot(Item(teleport), std::nullopt, 0, 0, 0, amount, 0, false, false));
    }
    int32_t Held() const { return player.inventory[0].amount; }
};

}  // namespace

// One unit is held and two are needed, so Use returns before it looks for a destination.
TEST_F(PortableTeleportTest, TooFewUnitsNeitherTeleportsNorSpends) {
    teleport.teleportToClosestSpawnpoint = true;
    teleport.decreaseAmount = 2;
    teleport.Use(player, 0);
    EXPECT_EQ(Held(), 1);
    EXPECT_TRUE(player.warps.empty());
}

// Keeps the default decreaseAmount of 1, so 3 units become 2.
TEST_F(PortableTeleportTest, SpendsAndWarpsToTheNearestStartPosition) {
    teleport.teleportToClosestSpawnpoint = true;
    Hold(3);
    teleport.Use(player, 0);
    EXPECT_EQ(Held(), 2);
    ASSERT_EQ(player.warps.size(), 1u);
    EXPECT_EQ(player.warps[0], engine::Vector2(-2, 4));
}

TEST_F(PortableTeleportTest, WarpsToTheTargetMarkerAsATwoDimensionalPoint) {
    teleport.teleportationTarget.targetPosition = "Harbour";
    // Holding exactly the needed amount is enough: 2 is not less than 2, and the slot ends at 0.
    teleport.decreaseAmount = 2;
    Hold(2);
    teleport.Use(player, 0);
    EXPECT_EQ(Held(), 0);
    ASSERT_EQ(player.warps.size(), 1u);
    EXPECT_EQ(player.warps[0], engine::Vector2(50, -7));
}

TEST_F(PortableTeleportTest, TargetWithoutAMarkerKeepsTheItemLogsTheMarkerAndTellsThePlayer) {
    struct Case {
        const char* marker;
    };
    // No marker set, and a marker name that no object of the scene has.
    for (Case c : {Case{""}, Case{"NoSuchPlace"}}) {
        SCOPED_TRACE(c.marker);
        // A fresh capture for each case, so the error logged for the first marker cannot satisfy
        // the check for the second.
        engine::LogCapture log;
        player.shownTexts.clear();
        teleport.teleportationTarget.targetPosition = c.marker;
        // Refills the slot so that each case starts from one unit, whatever the case before did.
        Hold(1);
        teleport.Use(player, 0);
        EXPECT_EQ(Held(), 1);
        EXPECT_TRUE(player.warps.empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("portable teleport Scroll: no marker \"") +
                                                              c.marker + "\" in scene " + world.scene.Name()));
        EXPECT_EQ(player.shownTexts, std::vector<std::string>{VOK_Tmpl_PortableTeleport::noDestinationMessage});
    }
}

// A cost of 0 must still warp; only the spending is skipped.
TEST_F(PortableTeleportTest, ZeroDecreaseAmountSpendsNothing) {
    teleport.teleportToClosestSpawnpoint = true;
    teleport.decreaseAmount = 0;
    teleport.Use(player, 0);
    EXPECT_EQ(Held(), 1);
    EXPECT_EQ(player.warps.size(), 1u);
}

TEST_F(PortableTeleportTest, ToolTipNamesTheDestination) {
    // Set just for the ToolTip call and cleared right after, before the checks, so no later test
    // finds a pointer to this fixture's player.
    Player::localPlayer = &player;
    teleport.name = "{DESTINATION} 이동 주문서";
    teleport.teleportationTarget.targetPosition = "Harbour";
    std::string tip = teleport.ToolTip(player.inventory[0]);
    Player::localPlayer = nullptr;
    // A find result of 0 means the tip begins with the item's name, with the marker already filled
    // in.
    EXPECT_EQ(tip.rfind("Harbour 이동 주문서\n", 0), 0u) << tip;
    EXPECT_EQ(tip.find("{DESTINATION}"), std::string::npos);
}

TEST_F(PortableTeleportTest, LoadsAsItsContentTypeWithTheTeleportFields) {
    engine::testing::TempFolder folder;
    folder.Write("Items/HarbourScroll.json", R"({
        "type": "VOK_Tmpl_PortableTeleport",
        "teleportationTarget": "Harbour",
        "decreaseAmount": 3
    })");
    folder.Write("Items/HomeScroll.json", R"({
        "type": "VOK_Tmpl_PortableTeleport",
        "teleportToClosestSpawnpoint": true
    })");
    // The paths passed to LoadPath are relative to this root and omit the .json ending.
    ContentLoader::SetRoot(folder.Path());
    const auto* harbour = ContentLoader::LoadPath<VOK_Tmpl_PortableTeleport>("Items/HarbourScroll");
    const auto* home = ContentLoader::LoadPath<VOK_Tmpl_PortableTeleport>("Items/HomeScroll");
    ASSERT_TRUE(harbour && home);
    EXPECT_EQ(harbour->teleportationTarget.name(), "Harbour");
    EXPECT_TRUE(harbour->teleportationTarget.Valid());
    EXPECT_FALSE(harbour->teleportToClosestSpawnpoint);
    EXPECT_EQ(harbour->decreaseAmount, 3);
    EXPECT_FALSE(home->teleportationTarget.Valid());
    EXPECT_TRUE(home->teleportToClosestSpawnpoint);
    // HomeScroll.json has no decreaseAmount, so the member's default of 1 must survive Load.
    EXPECT_EQ(home->decreaseAmount, 1);
}
