/*
 * Pins the wire format of the record codec and of the sync lists that carry such records. Golden
 * byte vectors fix each record's layout, round trips check that the readers undo the writers, and
 * cut or overstated input must throw NetworkReadError. The golden cases are built once and shared
 * by the two tests that loop over them. Readers here have no object lookup, so summoned ids come
 * back as 0, except in the one test that sets a server as lookup.
 */
#include "game/content/RecordCodec.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/SyncLists.h"

using engine::net::NetworkReader;
using engine::net::NetworkWriter;

namespace {

// Copies the output into a vector, which the expectations can compare and print.
std::vector<uint8_t> Bytes(const NetworkWriter& writer) { return {writer.Data().begin(), writer.Data().end()}; }

// Writes a value, reads it back and also requires the reader to be at its end, which catches a
// reader that leaves bytes behind even when the value looks right.
template <class T, class Reader>
T RoundTrip(const T& value, Reader read) {
    NetworkWriter writer;
    RecordCodec::Write(writer, value);
    NetworkReader reader(writer.Data());
    T back = read(reader);
    EXPECT_TRUE(reader.AtEnd());
    return back;
}

// The experience lies outside the 32-bit range and the name is multi-byte text. The summoned id
// stays at its default, so the slot reads back unchanged without an object lookup.
ItemSlot SampleSlot() {
    Item item;
    item.hash = -1657073253;
    item.summonedHealth = 250;
    item.summonedLevel = 3;
    item.summonedExperience = -5000000000LL;
    return ItemSlot(item, std::string("번개"), 15, 16, 2.5f, 3, 7, true, true);
}

}  // namespace

TEST(RecordCodec, EmptySlotIsSeventeenZeroBytes) {
    NetworkWriter writer;
    RecordCodec::Write(writer, ItemSlot{});
    // The item's five packed fields take 5 bytes, amount and enchantStat 2, the two flags 2,
    // optionBonus 1, the float 4, the name's length 2 and skillValue 1: 17 in all.
    EXPECT_EQ(Bytes(writer), std::vector<uint8_t>(17, 0));
}

TEST(RecordCodec, SkillHashTakesFourOrFiveBytes) {
    struct Case {
        int32_t hash;
        std::vector<uint8_t> bytes;
    };
    // Packing doubles a non-negative number first. 781547 becomes 1563094 (0x17D9D6), stored as a
    // marker and three bytes, lowest first; 2147483647 becomes 0xFFFFFFFE and needs four after the
    // marker.
    for (const Case& c : {Case{781547, {0xFA, 0xD6, 0xD9, 0x17}}, Case{2147483647, {0xFB, 0xFE, 0xFF, 0xFF, 0xFF}}}) {
        Skill skill;
        skill.hash = c.hash;
        NetworkWriter writer;
        RecordCodec::Write(writer, skill);
        std::vector<uint8_t> all = Bytes(writer);
        ASSERT_GE(all.size(), c.bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + static_cast<long>(c.bytes.size())), c.bytes)
            << c.hash;
        // hash, dbChange, level, nine advance points, three doubles
        EXPECT_EQ(all.size(), c.bytes.size() + 1 + 1 + 9 + 24);
    }
}

namespace {

// One golden vector per record: field values are distinct, so two fields
// swapped in both the writer and the reader change the bytes.
struct GoldenCase {
    const char* name;
    // The two functions hide the record's type, so cases of different types fit in one vector.
    std::function<void(NetworkWriter&)> write;
    std::vector<uint8_t> bytes;
    // Compares the value itself, since the looping tests do not know the type.
    std::function<void(NetworkReader&)> readBack;
};

// Takes the value expected after reading separately from the written one, for records whose
// summoned id is lost on the way.
template <class T>
GoldenCase Golden(const char* name, T value, std::vector<uint8_t> bytes, T (*read)(NetworkReader&), T readsAs) {
    return {name, [value](NetworkWriter& w) { RecordCodec::Write(w, value); }, std::move(bytes),
            [read, readsAs](NetworkReader& r) { EXPECT_EQ(read(r), readsAs); }};
}

// For records that read back exactly as written.
template <class T>
GoldenCase Golden(const char* name, T value, std::vector<uint8_t> bytes, T (*read)(NetworkReader&)) {
    return Golden(name, value, std::move(bytes), read, value);
}

// Each value packs into one byte: 3, 20 and 4 are doubled to 6, 40 and 8, and -3 becomes 5, as
// negatives map to odd numbers. The network id 9 is unsigned and goes out as 9.
Item GoldenItem() {
    Item item;
    item.hash = 3;
    item.summoned = 9;
    item.summonedHealth = 20;
    item.summonedLevel = 4;
    item.summonedExperience = -3;
    return item;
}

// Read where no object lookup exists: the summoned id names nothing here.
Item GoldenItemAsRead() {
    Item item = GoldenItem();
    item.summoned = 0;
    return item;
}

// The item is a parameter so that the same slot can be built once as written and once as read.
ItemSlot GoldenSlot(Item item) {
    ItemSlot slot;
    slot.item = item;
    slot.amount = 2;
    slot.enchantStat = 6;
    slot.enchantEnd = true;
    slot.changed = false;
    slot.optionBonus = 7;
    slot.optionValue = 2.5f;
    slot.skillName = "번";
    slot.skillValue = 11;
    return slot;
}

// Built on the first call and kept for the rest of the run, so both looping tests see the same
// cases.
const std::vector<GoldenCase>& GoldenCases() {
    static const std::vector<GoldenCase> cases = [] {
        Skill skill;
        skill.hash = 1;
        skill.dbChange = true;
        skill.level = 3;
        // One to nine in wire order: swapping two of these fields changes the bytes.
        skill.Tanker_Str = 1;
        skill.Tanker_Dex = 2;
        skill.Tanker_Wis = 3;
        skill.DPS_Str = 4;
        skill.DPS_Dex = 5;
        skill.DPS_Wis = 6;
        skill.Healer_Str = 7;
        skill.Healer_Dex = 8;
        skill.Healer_Wis = 9;
        // Values with an exact binary form, so the expected bytes involve no rounding.
        skill.castTimeEnd = 0.5;
        skill.cooldownEnd = 2.0;
        skill.attackTimeEnd = -1.0;

        Buff buff;
        buff.hash = 2;
        buff.level = 5;
        buff.buffTimeEnd = 1.5;
        buff.skillApplyTick = 0.25f;
        buff.healer_str = 1;
        buff.healer_dex = 2;
        buff.healer_wis = 3;

        Guild guild;
        guild.name = "g";
        guild.notice = "n";
        guild.members = std::vector<GuildMember>{{"a", 1, true, GuildRank::Master}};

        Party party;
        party.partyId = 9;
        party.members = std::vector<std::string>{"가"};
        party.shareExperience = true;
        party.shareGold = false;
        party.shareItem = true;

        ItemSlot slot = GoldenSlot(GoldenItem());
        // Serves two cases: the slot alone, and the slot nested in a character preview.
        ItemSlot slotAsRead = GoldenSlot(GoldenItemAsRead());
        return std::vector<GoldenCase>{
            Golden("Item", GoldenItem(), {0x06, 0x09, 0x28, 0x08, 0x05}, RecordCodec::ReadItem, GoldenItemAsRead()),
            Golden("ItemSlot", slot, {0x06, 0x09, 0x28, 0x08, 0x05, 0x04, 0x0C, 0x01, 0x00, 0x0E,
                                      0x00, 0x00, 0x20, 0x40, 0x04, 0x00, 0xEB, 0xB2, 0x88, 0x16},
                   RecordCodec::ReadItemSlot, slotAsRead),
            Golden("Skill", skill, {0x02, 0x01, 0x06, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E, 0x10, 0x12,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF},
                   RecordCodec::ReadSkill),
            Golden(
                "Buff", buff,
                {0x04, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x80, 0x3E, 0x02, 0x04, 0x06},
                RecordCodec::ReadBuff),
            Golden("Quest", Quest{5, 7, false, true, true}, {0x0A, 0x0E, 0x00, 0x01, 0x01}, RecordCodec::ReadQuest),
            Golden("GuildMember", GuildMember{"a", 1, true, GuildRank::Master}, {0x02, 0x00, 'a', 0x02, 0x01, 0x02},
                   RecordCodec::ReadGuildMember),
            Golden("Guild", guild, {0x02, 0x00, 'g', 0x02, 0x00, 'n', 0x02, 0x02, 0x00, 'a', 0x02, 0x01, 0x02},
                   RecordCodec::ReadGuild),
            Golden("Party", party, {0x12, 0x02, 0x04, 0x00, 0xEA, 0xB0, 0x80, 0x01, 0x00, 0x01},
                   RecordCodec::ReadParty),
            Golden("CharacterPreview", CharacterPreview{"p", "c", 7, std::vector<ItemSlot>{slot}},
                   {0x02, 0x00, 'p',  0x02, 0x00, 'c',  0x0E, 0x02, 0x06, 0x09, 0x28, 0x08, 0x05, 0x04,
                    0x0C, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x20, 0x40, 0x04, 0x00, 0xEB, 0xB2, 0x88, 0x16},
                   RecordCodec::ReadCharacterPreview, CharacterPreview{"p", "c", 7, std::vector<ItemSlot>{slotAsRead}}),
            Golden("VOK_TravelrouteClass", VOK_TravelrouteClass("항"), {0x04, 0x00, 0xED, 0x95, 0xAD},
                   RecordCodec::ReadTravelroute),
        };
    }();
    return cases;
}

}  // namespace

TEST(RecordCodec, EveryRecordWritesItsGoldenBytesAndReadsThemBack) {
    for (const GoldenCase& c : GoldenCases()) {
        NetworkWriter writer;
        c.write(writer);
        EXPECT_EQ(Bytes(writer), c.bytes) << c.name;
        // Reads the expected bytes and not the writer's output, so decoding is checked on its own
        // even if encoding went wrong.
        NetworkReader reader(c.bytes);
        c.readBack(reader);
        EXPECT_TRUE(reader.AtEnd()) << c.name;
    }
}

TEST(RecordCodec, EveryTruncationOfAGoldenRecordIsBroken) {
    for (const GoldenCase& c : GoldenCases()) {
        // Tries each shorter length, from nothing up to one byte missing; the five-byte Item is
        // cut to 0, 1, 2, 3 and 4. The cuts fall inside numbers and strings as well as between
        // fields.
        for (size_t size = 0; size < c.bytes.size(); ++size) {
            std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + static_cast<long>(size));
            NetworkReader reader(cut);
            // The throw leaves readBack before its own comparison runs.
            EXPECT_THROW(c.readBack(reader), engine::net::NetworkReadError) << c.name << " cut to " << size;
        }
    }
}

TEST(RecordCodec, EmptyAndAbsentFieldsRoundTrip) {
    // Uses the item with id 0, which a reader without a lookup returns unchanged.
    ItemSlot emptyName = GoldenSlot(GoldenItemAsRead());
    emptyName.skillName = "";
    // An empty name must not turn into an absent one, which the record treats as a different
    // value.
    EXPECT_EQ(RoundTrip(emptyName, RecordCodec::ReadItemSlot).skillName, std::optional<std::string>(""));
    EXPECT_EQ(RoundTrip(Guild::Empty, RecordCodec::ReadGuild), Guild::Empty);
    EXPECT_EQ(RoundTrip(Party::Empty, RecordCodec::ReadParty), Party::Empty);
}

TEST(RecordCodec, ASummonedCreatureTheReceiverHasNotSpawnedReadsAsNone) {
    engine::net::NetworkServer server;
    engine::testing::SteppedScene world;
    server.clock = &world.clock;
    server.Start(false, 0);
    engine::GameObject& pet = world.scene.CreateObject("Pet");
    auto& identity = pet.AddComponent<engine::net::NetworkIdentity>();
    // Spawned before its NetId is read below, so the written id belongs to an object the server
    // knows.
    server.Spawn(pet);

    Item item = SampleSlot().item;
    item.summoned = identity.NetId();
    Item unknown = item;
    // Only one object is spawned here, so an id 100 higher matches nothing.
    unknown.summoned = identity.NetId() + 100;
    NetworkWriter writer;
    RecordCodec::Write(writer, item);
    RecordCodec::Write(writer, unknown);
    NetworkReader reader(writer.Data());
    // With the server as lookup, ids are checked against its spawned objects; without it both
    // would read as 0 and the test could not tell them apart.
    reader.lookup = &server;
    // Created before the reads, so it captures the note about the unknown id.
    engine::LogCapture log;
    // The known id survives, so the whole item compares equal.
    EXPECT_EQ(RecordCodec::ReadItem(reader), item);
    Item read = RecordCodec::ReadItem(reader);
    EXPECT_EQ(read.summoned, 0u);
    // The other fields are kept.
    EXPECT_EQ(read.summonedExperience, item.summonedExperience);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "network id " + std::to_string(unknown.summoned) + " is not spawned here"));
    server.Stop();
}

TEST(RecordCodec, EmptyRecordsHaveFixedBytes) {
    NetworkWriter guild;
    RecordCodec::Write(guild, Guild::Empty);
    // Two bytes each for name and notice, then the absent member list, whose count of -1 packs to
    // 1.
    EXPECT_EQ(Bytes(guild), (std::vector<uint8_t>{0, 0, 0, 0, 0x01}));

    NetworkWriter party;
    RecordCodec::Write(party, Party::Empty);
    // Party id 0, the absent member list as 1, then three false flags.
    EXPECT_EQ(Bytes(party), (std::vector<uint8_t>{0, 0x01, 0, 0, 0}));

    NetworkWriter member;
    RecordCodec::Write(member, GuildMember{"a", 1, true, GuildRank::Master});
    // The two-byte length is one more than the name's byte count, so 'a' gives 2. Level 1 is
    // doubled to 2, online is 1, and the rank byte ends the record.
    EXPECT_EQ(Bytes(member), (std::vector<uint8_t>{0x02, 0x00, 'a', 0x02, 0x01, 0x02}));
}

TEST(RecordCodec, ArraysKeepAbsentApartFromEmpty) {
    using Ints = std::optional<std::vector<int32_t>>;
    // Absent, empty, and filled with a negative number, zero and 300, which is too large for one
    // byte once packed.
    for (const Ints& values : {Ints{}, Ints{std::vector<int32_t>{}}, Ints{std::vector<int32_t>{-1, 0, 300}}}) {
        NetworkWriter writer;
        RecordCodec::Write(writer, values);
        NetworkReader reader(writer.Data());
        EXPECT_EQ(RecordCodec::ReadInt32Array(reader), values);
        EXPECT_TRUE(reader.AtEnd());
    }
    NetworkWriter absent;
    RecordCodec::Write(absent, std::optional<std::vector<ItemSlot>>{});
    // An absent array is its count alone: -1, packed to 1.
    EXPECT_EQ(Bytes(absent), std::vector<uint8_t>{0x01});

    using Strings = std::optional<std::vector<std::string>>;
    // Puts an empty string beside multi-byte text, so an empty element has to keep its place.
    Strings names = std::vector<std::string>{"", "이름"};
    NetworkWriter writer;
    RecordCodec::Write(writer, names);
    NetworkReader reader(writer.Data());
    EXPECT_EQ(RecordCodec::ReadStringArray(reader), names);

    // The first character has no equipment array and the second has one slot, so both forms occur
    // within one list.
    std::optional<std::vector<CharacterPreview>> lobby = std::vector<CharacterPreview>{
        {"a", "Mage", 1, std::nullopt}, {"b", "Rogue", 2, std::vector<ItemSlot>{SampleSlot()}}};
    NetworkWriter lobbyWriter;
    RecordCodec::Write(lobbyWriter, lobby);
    NetworkReader lobbyReader(lobbyWriter.Data());
    EXPECT_EQ(RecordCodec::ReadCharacterPreviewArray(lobbyReader), lobby);

    std::optional<std::vector<GuildMember>> members = std::vector<GuildMember>{{"x", 3, false, GuildRank::Vice}};
    NetworkWriter memberWriter;
    RecordCodec::Write(memberWriter, members);
    NetworkReader memberReader(memberWriter.Data());
    EXPECT_EQ(RecordCodec::ReadGuildMemberArray(memberReader), members);
}

TEST(RecordCodec, TruncatedRecordIsBroken) {
    NetworkWriter writer;
    RecordCodec::Write(writer, SampleSlot());
    std::vector<uint8_t> bytes = Bytes(writer);
    // Removes the last byte of skillValue, the final field, so the read fails only at the very end
    // of the record.
    bytes.pop_back();
    NetworkReader reader(bytes);
    EXPECT_THROW(RecordCodec::ReadItemSlot(reader), engine::net::NetworkReadError);
}

TEST(RecordCodec, ArrayCountBeyondTheDataIsBroken) {
    // A count of 100 slots with two bytes behind it.
    std::vector<uint8_t> bytes = {200, 0, 0};
    // 100 is doubled to 200 by the packing. The two bytes behind it cannot fill even one slot,
    // whose empty form already takes 17.
    NetworkReader reader(bytes);
    EXPECT_THROW(RecordCodec::ReadItemSlotArray(reader), engine::net::NetworkReadError);
}

TEST(SyncLists, SettingASlotWritesSetIndexThenTheSlot) {
    SyncListItemSlot inventory;
    // These additions come before recording is switched on, so the delta below holds the Set
    // alone.
    for (int i = 0; i < 4; ++i) inventory.Add(ItemSlot{});
    inventory.SetRecording(true);
    // The summoned id is 0 here, so the mirror can match without an object lookup.
    ItemSlot slot = GoldenSlot(GoldenItemAsRead());
    inventory.Set(3, slot);

    NetworkWriter delta;
    inventory.OnSerializeDelta(delta);
    // One change: set (5) at index 3, then the slot's golden bytes.
    EXPECT_EQ(Bytes(delta),
              (std::vector<uint8_t>{0x01, 0x05, 0x03, 0x06, 0x00, 0x28, 0x08, 0x05, 0x04, 0x0C, 0x01, 0x00,
                                    0x0E, 0x00, 0x00, 0x20, 0x40, 0x04, 0x00, 0xEB, 0xB2, 0x88, 0x16}));

    // The mirror must first load the full state of four empty slots, because the delta only
    // replaces index 3 and needs that slot to exist.
    SyncListItemSlot mirror;
    NetworkWriter full;
    SyncListItemSlot start;
    for (int i = 0; i < 4; ++i) start.Add(ItemSlot{});
    start.OnSerializeAll(full);
    NetworkReader fullReader(full.Data());
    mirror.OnDeserializeAll(fullReader);
    NetworkReader deltaReader(delta.Data());
    mirror.OnDeserializeDelta(deltaReader);
    // Full state plus delta has to give the same list as the direct edit.
    EXPECT_EQ(mirror.Items(), inventory.Items());
}

TEST(SyncLists, EveryElementCodecRoundTrips) {
    // Sends a whole list through its full-state form into an empty copy; being generic, it serves
    // the different list types below.
    auto mirror = [](auto& list, auto& copy) {
        NetworkWriter writer;
        list.OnSerializeAll(writer);
        NetworkReader reader(writer.Data());
        copy.OnDeserializeAll(reader);
        EXPECT_EQ(copy.Items(), list.Items());
    };
    SyncListSkill skills, skillsCopy;
    Skill skill;
    skill.hash = 5;
    skills.Add(skill);
    mirror(skills, skillsCopy);
    SyncListBuff buffs, buffsCopy;
    buffs.Add(Buff{});
    mirror(buffs, buffsCopy);
    SyncListQuest quests, questsCopy;
    quests.Add(Quest{1, 2, true, false, true});
    mirror(quests, questsCopy);
    SyncListNpcShop shop, shopCopy;
    // The shop list's elements are plain strings, not records.
    shop.Add("RedPotion");
    mirror(shop, shopCopy);
    SyncListVOK_TravelrouteClass routes, routesCopy;
    routes.Add(VOK_TravelrouteClass("성"));
    mirror(routes, routesCopy);
}
