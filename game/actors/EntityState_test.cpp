/*
 * Pins the bytes that entities and players write as network state, and the rules by which their
 * setters clamp values and mark dirty bits. The fixture spawns three actors on a server that does
 * not listen and then clears their dirty bits, so a test begins with nothing queued. Write
 * serializes one actor into raw bytes. The tests compare those bytes with literal tables or with a
 * tail built by a second writer, or feed them to a reader that fills a copy in another scene.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkServer.h"
#include "engine/net/NetworkWriter.h"
#include "engine/testing/SteppedScene.h"
#include "game/testing/content/TestEntity.h"
#include "game/testing/content/TestPlayer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A server without a listener, so the actors have network ids.
class EntityState : public ::testing::Test {
public:
    engine::testing::SteppedScene world;
    engine::net::NetworkServer server;
    TestEntity& monster = TestEntity::Create(world.scene, "Goblin");
    TestEntity& other = TestEntity::Create(world.scene, "Wolf");
    TestPlayer& player = TestPlayer::Create(world.scene, "Hero");

    void SetUp() override {
        server.clock = &world.clock;
        server.Start(false, 0);
        // Network ids follow this order: monster gets 1 and other gets 2, and the byte tables
        // below hold those ids as literals. The element type is spelled out because the pointers
        // have different types, from which a bare braced list could not deduce one.
        for (Entity* e : std::initializer_list<Entity*>{&monster, &other, &player}) {
            server.Spawn(e->GetGameObject());
            // A bit still set after spawning would show up in the mask of a test's first delta.
            e->ClearDirty();
        }
    }
    void TearDown() override { server.Stop(); }

    // The result of Serialize goes out through wrote when a pointer is given, so a caller can ask
    // whether anything was written without decoding bytes. The data is copied because the writer
    // ends with this call.
    static Bytes Write(Entity& entity, bool initial, bool* wrote = nullptr) {
        engine::net::NetworkWriter writer;
        bool result = entity.Serialize(writer, initial);
        if (wrote) *wrote = result;
        return Bytes(writer.Data().begin(), writer.Data().end());
    }
};

// The entity's defaults: four empty lists, then every field in bit order.
const Bytes kEntityInitial = {
    0, 0, 0,   0,   0,   0,   0, 0,  // skills, buffs, inventory, equipment: no elements, no queued changes
    0, 0,                            // _lastAggressorName: absent
    0,                               // _cannotCast
    0, 0, 0,   0,                    // hashRealm, hashAlly, _invisible, _frozen
    5, 0, 'I', 'D', 'L', 'E',        // _state
    0,                               // _target: none
    2, 2, 2,                         // _level, _health, _mana 1 (zigzag)
    1,                               // _currentSkill -1
    0,                               // _cancelSkill
    0,                               // _gold
    0,                               // _isPlayDeadAniamtion
};

TEST_F(EntityState, BytesOfInitialStatesAndDeltas) {
    struct Case {
        const char* name;
        std::function<Bytes(EntityState&)> write;
        Bytes expected;
    };
    // Rows run in order on the same actors. The initial-state row has to stay first, since it
    // expects the defaults that later rows change.
    const std::vector<Case> cases = {
        {"entity initial", [](EntityState& t) { return Write(t.monster, true); }, kEntityInitial},
        {"entity delta of only target",
         [](EntityState& t) {
             // Expected: four empty change counts, the mask 0x80 with the target bit alone, then
             // 2, the network id of other.
             t.monster.SetTarget(&t.other);
             return Write(t.monster, false);
         },
         {0, 0, 0, 0, 0x80, static_cast<uint8_t>(2)}},
        {"entity delta of only health",
         [](EntityState& t) {
             // Values above 240 need more than one byte. The mask 512 becomes 0xF2 0x10, because
             // (0xF2 - 0xF1) * 256 + 240 + 0x10 = 512. The signed 50 is zigzag coded as 100.
             t.monster.SetHealth(50);
             return Write(t.monster, false);
         },
         {0, 0, 0, 0, 0xF2, 0x10, 100}},
        {"gold above the cap is stored at the cap",
         [](EntityState& t) {
             // The mask 8192 takes the three-byte form: 0xF9, then 8192 - 2288 = 5904 = 0x1710,
             // high byte first. The capped 2147483647 is 4294967294 in zigzag, which 0xFB
             // announces as four bytes, low byte first.
             t.monster.SetGold(3000000000LL);
             return Write(t.monster, false);
         },
         {0, 0, 0, 0, 0xF9, 0x17, 0x10, 0xFB, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"player delta of only nextTarget: both class levels write the mask, then one id",
         [](EntityState& t) {
             // 0xFE announces seven bytes, low byte first, so 0x08 in the last one is 8 * 2^48 =
             // 2^51. The entity level finds no bit of its own in that mask and adds no field after
             // it.
             t.player.SetNextTarget(&t.monster);
             return Write(t.player, false);
         },
         {0,    0, 0, 0, 0, 0, 0, 0,     // eight lists without changes
          0xFE, 0, 0, 0, 0, 0, 0, 0x08,  // mask (bit 51), entity level
          0xFE, 0, 0, 0, 0, 0, 0, 0x08,  // mask again, player level
          1}},                           // the monster's id
        {"player delta of only tradeStatus: the mask, then one byte",
         [](EntityState& t) {
             t.player.SetTradeStatus(TradeStatus::Locked);
             return Write(t.player, false);
         },
         {0,    0, 0, 0, 0, 0, 0,    0, 0xFD, 0, 0, 0, 0, 0, 0x04,  // bit 42 in 6 bytes
          0xFD, 0, 0, 0, 0, 0, 0x04, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityState& self = *this;
        EXPECT_EQ(c.write(self), c.expected);
        // Values stay changed from row to row, but the bits must not, or the next mask would also
        // carry this row's field.
        for (Entity* e : std::initializer_list<Entity*>{&monster, &other, &player}) e->ClearDirty();
    }
}

TEST_F(EntityState, PlayerInitialStateEndsInRiskyTimeAndNextTarget) {
    player._nextRiskyActionTime = 12.5;
    player.SetNextTarget(&other);
    Bytes bytes = Write(player, true);
    engine::net::NetworkWriter tail;
    // The same two writes in the same order give the expected ending, so the test does not depend
    // on how long the rest of the state is.
    tail.WriteDouble(12.5);
    tail.WriteNetId(other.NetId());
    Bytes expected(tail.Data().begin(), tail.Data().end());
    // Must abort the test on failure: with fewer bytes than the tail, the iterator below would
    // point before the start of the vector.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(expected.size()), bytes.end()), expected);
}

TEST_F(EntityState, NothingDirtyReportsNothingWritten) {
    // Starts as true so that the first expectation can pass only if Write stored a false.
    bool wrote = true;
    Write(player, false, &wrote);
    EXPECT_FALSE(wrote);
    Write(monster, false, &wrote);
    EXPECT_FALSE(wrote);
    // Writing back the value just read is no change, so the setter must leave the health bit
    // clear.
    monster.SetHealth(monster.health());
    Write(monster, false, &wrote);
    EXPECT_FALSE(wrote);
}

TEST_F(EntityState, ReadingStoresRawValuesAndResolvesReferences) {
    // Direct field writes bypass the setters' clamping and marking. That is enough here, because
    // an initial write sends fields whether or not their bits are set.
    player._health = 70;
    player.SetGold(99);
    player._state = "CASTING";
    player.SetClassName("Warrior");
    // Larger than 32 bits can hold, so a narrower write or read would lose the upper part.
    player.SetCoins(1234567890123LL);
    player.SetNextTarget(&monster);
    player.SetTarget(&other);
    Party party;
    party.partyId = 3;
    party.members = std::vector<std::string>{"Hero", "Ally"};
    player.SetParty(party);
    Bytes bytes = Write(player, true);

    engine::testing::SteppedScene clientWorld;
    // This scene holds neither monster nor other, so the two references are compared by network id
    // and not by pointer.
    TestPlayer& copy = TestPlayer::Create(clientWorld.scene, "Hero");
    copy._healthMax = {10, 0};  // a lower maximum does not clamp what is received
    engine::net::NetworkReader reader(bytes);
    copy.Deserialize(reader, true);
    // Nothing left over means reading consumed exactly what writing produced. A field missing on
    // one side would leave a rest or shift the values behind it.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(copy._health, 70);
    EXPECT_EQ(copy.gold(), 99);
    EXPECT_EQ(copy.state(), "CASTING");
    EXPECT_EQ(copy.className, "Warrior");
    EXPECT_EQ(copy.coins, 1234567890123LL);
    EXPECT_EQ(copy.party, party);
    EXPECT_EQ(copy._nextTarget.NetId(), monster.NetId());
    EXPECT_EQ(copy._target.NetId(), other.NetId());
}

// What a setter stores and whether it marks its bit.
TEST_F(EntityState, SettersClampAndMarkOnlyOnAChange) {
    struct Case {
        const char* name;
        std::function<void(EntityState&)> act;
        std::function<int64_t(EntityState&)> stored;
        int64_t expected;
        uint64_t dirty;
        bool onPlayer = false;
    };
    // The loop resets health but not gold, so order matters: the row below 0 expects gold to be 0
    // already and no bit, and would mark a change if it ran after the row that stores the cap.
    const std::vector<Case> cases = {
        {"health above the maximum", [](EntityState& t) { t.monster.SetHealth(500); },
         [](EntityState& t) { return int64_t{t.monster._health}; }, 100, Entity::HealthBit},
        {"negative health", [](EntityState& t) { t.monster.SetHealth(-5); },
         [](EntityState& t) { return int64_t{t.monster._health}; }, 0, Entity::HealthBit},
        {"an equal write after the maximum dropped",
         [](EntityState& t) {
             // The raw field is put above the later maximum. Reading gives 50, and writing 90
             // again must not count as a change.
             t.monster._health = 90;
             t.monster._healthMax = {50, 0};
             t.monster.SetHealth(90);
         },
         [](EntityState& t) { return int64_t{t.monster.health()}; }, 50, 0},
        {"gold below 0", [](EntityState& t) { t.monster.SetGold(-7); }, [](EntityState& t) { return t.monster.gold(); },
         0, 0},
        {"gold above 2147483647", [](EntityState& t) { t.monster.SetGold(2147483648LL); },
         [](EntityState& t) { return t.monster.gold(); }, 2147483647, Entity::GoldBit},
        {"mana above the maximum", [](EntityState& t) { t.monster.SetMana(101); },
         [](EntityState& t) { return int64_t{t.monster._mana}; }, 100, Entity::ManaBit},
        {"state through stateChange, same name", [](EntityState& t) { t.monster.stateChange("IDLE"); },
         [](EntityState& t) { return int64_t{t.monster.state() == "IDLE"}; }, 1, 0},
        {"nextRiskyActionTime set to its own value",
         [](EntityState& t) {
             t.player._nextRiskyActionTime = 4.0;
             t.player.SetNextRiskyActionTime(4.0);
         },
         [](EntityState& t) { return static_cast<int64_t>(t.player.nextRiskyActionTime()); }, 4, 0, true},
        {"nextTarget set to the same object twice",
         [](EntityState& t) {
             t.player.SetNextTarget(&t.other);
             // Drops the mark of the first call, so the expected 0 speaks for the second call
             // alone.
             t.player.ClearDirty();
             t.player.SetNextTarget(&t.other);
         },
         [](EntityState& t) { return int64_t{t.player.nextTarget() == &t.other}; }, 1, 0, true},
        {"a party equal field by field", [](EntityState& t) { t.player.SetParty(Party()); },
         [](EntityState& t) { return int64_t{t.player.party.partyId}; }, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Entity* e : std::initializer_list<Entity*>{&monster, &other, &player}) e->ClearDirty();
        // A start value of 1 differs from both clamp results, 100 and 0, so either clamp counts as
        // a change.
        monster._health = 1;
        monster._healthMax = {100, 0};
        EntityState& self = *this;
        c.act(self);
        EXPECT_EQ(c.stored(self), c.expected);
        Entity& changed = c.onPlayer ? static_cast<Entity&>(player) : static_cast<Entity&>(monster);
        // Compares the whole mask, so a setter that marks an additional bit fails too.
        EXPECT_EQ(changed.DirtyBits(), c.dirty);
    }
}

}  // namespace
