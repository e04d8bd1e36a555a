/*
 * Checks tile commands over a test network of one server and two clients. The fixture joins a
 * player on each client; its test sends commands from the client's copy of Hero and steps frames
 * until the server's result shows in that copy. The second test sends hand-made malformed
 * messages, each in a new world, and expects the server to drop the sender while it goes on
 * serving the other client.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/actors/areas/tileDamageAndHeal.h"
#include "game/testing/actors/NetWorld.h"

namespace {

using engine::net::RemoteCallRegistry;

// Hero on client a, Other on client b; a hurting tile only the server has,
// placed under Hero on demand.
class TilesNet : public ::testing::Test {
public:
    NetWorld w;
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& other = w.Join(w.b, "Other");

    void SetUp() override {
        // Nothing but the tile changes the health.
        hero.healthRecovery = false;
        hero.SetHealth(100);
        // The health is set on the server and reaches the client's copy some frames later, so a
        // test starts once both agree on 100.
        ASSERT_TRUE(w.Until([&] { return Mine().health() == 100; }));
    }
    // Commands have to be sent from this client copy; hero itself is the server's object.
    TestPlayer& Mine() { return *w.Copy<TestPlayer>(w.a, hero.NetId()); }
    tileDamageAndHeal& TileUnderHero() {
        engine::GameObject& object = w.serverScene.CreateObject("Tile");
        object.GetTransform().SetPosition(hero.GetTransform().Position());
        // A body of its own: two bodiless colliders never meet.
        object.AddComponent<engine::physics::Body2D>();
        auto& box = object.AddComponent<engine::physics::BoxCollider2D>();
        box.size = {4, 4};
        box.isTrigger = true;
        auto& tile = object.AddComponent<tileDamageAndHeal>();
        tile.damageHealth = true;
        return tile;
    }
};

TEST_F(TilesNet, ACommandOffEveryTileOrOutOfTheTilesRangeIsIgnoredAndAFittingOneActs) {
    const engine::Vector3 standing = hero.GetTransform().Position();
    // No tile exists yet, so both handlers find nothing under the player. The ten frames below
    // give the commands time to arrive before the unchanged state is checked.
    Mine().CmdTileDamageHp(true, 3);
    Mine().CmdTileTakeGoldTP(true, 2, {30, 20, 0});
    for (int i = 0; i < 10; ++i) w.Frame();
    EXPECT_EQ(hero.health(), 100);
    EXPECT_EQ(hero.GetTransform().Position(), standing);

    tileDamageAndHeal& tile = TileUnderHero();
    // The server notes who stands on the tile in its trigger reaction, so a command sent before
    // that would be ignored like the ones above.
    ASSERT_TRUE(w.Until([&] { return tileDamageAndHeal::StandingOn(hero) == &tile; }));
    // [1, 5) admits neither 5, 0 nor a negative amount; then 4 acts, once.
    for (int32_t amount : {5, 0, -7, 4}) Mine().CmdTileDamageHp(false, amount);
    // Refused amounts record no time, so the 4 is admitted right after them: 100 - 4 = 96.
    ASSERT_TRUE(w.Until([&] { return Mine().health() == 96; }));
    for (int i = 0; i < 10; ++i) w.Frame();
    EXPECT_EQ(hero.health(), 96);
    EXPECT_TRUE(w.a.IsConnected());
}

TEST(BadCommandsNet, TruncatedOrOverLongArgumentsDropOnlyTheirSender) {
    struct Case {
        const char* call;
        std::vector<uint8_t> arguments;
    };
    // Starts as valid CmdTileTakeGoldTP arguments, so reading runs out only inside the point.
    engine::net::NetworkWriter pointless;
    pointless.WriteBool(true);
    pointless.WritePackedInt32(2);
    pointless.WriteFloat(1.0f);  // x of the point, without y and z
    const Case cases[] = {
        {"CmdTileDamageHp", {1}},
        {"CmdTileDamageMana", {}},
        {"CmdTileTakeGold", {0}},
        {"CmdTileTakeGoldTP", {pointless.Data().begin(), pointless.Data().end()}},
        {"CmdItemPickup", {}},
        // Bytes past the last argument.
        {"CmdRespawn", {0}},
        {"CmdEffectOnOff", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A new world for each case, since the last one has lost its sender's connection.
        NetWorld fresh;
        TestPlayer& mine = fresh.Join(fresh.a, "Hero");
        TestPlayer& sender = fresh.Join(fresh.b, "Other");
        engine::net::CommandMessage message;
        message.netId = sender.NetId();
        message.componentIndex = sender.ComponentIndex();
        message.callId = RemoteCallRegistry::CallId("Player", c.call);
        message.arguments = c.arguments;
        fresh.b.Send(message);
        // Two clients joined, so one connection left means one was dropped; the command below
        // shows that it was not Hero's.
        ASSERT_TRUE(fresh.Until([&] { return fresh.server.Connections().size() == 1; }));
        // The other client is served on.
        fresh.Copy<TestPlayer>(fresh.a, mine.NetId())->CmdEffectOnOff(false);
        ASSERT_TRUE(fresh.Until([&] { return !mine.EffectOnOff; }));
    }
}

}  // namespace
