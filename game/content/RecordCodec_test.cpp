#include "game/content/RecordCodec.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/SyncLists.h"

using engine::net::NetworkReader;
using engine::net::NetworkWriter;

namespace {

std::vector<uint8_t> Bytes(const NetworkWriter& writer) { return {writer.Data().begin(), writer.Data().end()}; }

template <class T, class Reader>
T RoundTrip(const T& value, Reader read) {
    NetworkWriter writer;
    RecordCodec::Write(writer, value);
    NetworkReader reader(writer.Data());
    T back = read(reader);
    EXPECT_TRUE(reader.AtEnd());
    return back;
}

ItemSlot SampleSlot() {
    Item item;
    item.hash = -1657073253;
    item.summoned = 4711;
    item.summonedHealth = 250;
    item.summonedLevel = 3;
    item.summonedExperience = -5000000000LL;
    return ItemSlot(item, std::string("번개"), 15, 16, 2.5f, 3, 7, true, true);
}

}  // namespace

TEST(RecordCodec, EmptySlotIsSeventeenZeroBytes) {
    NetworkWriter writer;
    RecordCodec::Write(writer, ItemSlot{});
    EXPECT_EQ(Bytes(writer), std::vector<uint8_t>(17, 0));
}

TEST(RecordCodec, SkillHashTakesFourOrFiveBytes) {
    struct Case {
        int32_t hash;
        std::vector<uint8_t> bytes;
    };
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

TEST(RecordCodec, RecordsRoundTrip) {
    ItemSlot slot = SampleSlot();
    EXPECT_EQ(RoundTrip(slot, RecordCodec::ReadItemSlot), slot);
    EXPECT_EQ(RoundTrip(slot.item, RecordCodec::ReadItem), slot.item);

    ItemSlot emptyName = slot;
    emptyName.skillName = "";
    EXPECT_EQ(RoundTrip(emptyName, RecordCodec::ReadItemSlot).skillName, std::optional<std::string>(""));

    Skill skill;
    skill.hash = 781547;
    skill.dbChange = true;
    skill.level = 4;
    skill.Tanker_Str = 1;
    skill.Tanker_Dex = -2;
    skill.Tanker_Wis = 3;
    skill.DPS_Str = 400;
    skill.DPS_Dex = 5;
    skill.DPS_Wis = 6;
    skill.Healer_Str = 7;
    skill.Healer_Dex = 8;
    skill.Healer_Wis = 9;
    skill.castTimeEnd = 12.25;
    skill.cooldownEnd = 1e9 + 0.5;
    skill.attackTimeEnd = -1;
    EXPECT_EQ(RoundTrip(skill, RecordCodec::ReadSkill), skill);

    Buff buff;
    buff.hash = -23;
    buff.level = 2;
    buff.buffTimeEnd = 90.125;
    buff.skillApplyTick = 0.3f;
    buff.healer_str = 1;
    buff.healer_dex = 2;
    buff.healer_wis = 3;
    EXPECT_EQ(RoundTrip(buff, RecordCodec::ReadBuff), buff);

    Quest quest{123456, 7, false, true, true};
    EXPECT_EQ(RoundTrip(quest, RecordCodec::ReadQuest), quest);

    Guild guild("Haneul_1", "마스터", 30);
    guild.members->push_back(GuildMember{"부장", 12, false, GuildRank::Vice});
    guild.notice = "공지";
    EXPECT_EQ(RoundTrip(guild, RecordCodec::ReadGuild), guild);
    EXPECT_EQ(RoundTrip(Guild::Empty, RecordCodec::ReadGuild), Guild::Empty);

    Party party(9, "가", "나");
    party.shareGold = false;
    EXPECT_EQ(RoundTrip(party, RecordCodec::ReadParty), party);
    EXPECT_EQ(RoundTrip(Party::Empty, RecordCodec::ReadParty), Party::Empty);

    CharacterPreview preview{"전사왕", "Warrior", 42, std::vector<ItemSlot>{slot, ItemSlot{}}};
    EXPECT_EQ(RoundTrip(preview, RecordCodec::ReadCharacterPreview), preview);

    VOK_TravelrouteClass route("항구");
    EXPECT_EQ(RoundTrip(route, RecordCodec::ReadTravelroute), route);
}

TEST(RecordCodec, ASummonedCreatureTheReceiverHasNotSpawnedReadsAsNone) {
    engine::net::NetworkServer server;
    engine::testing::SteppedScene world;
    server.clock = &world.clock;
    server.Start(false, 0);
    engine::GameObject& pet = world.scene.CreateObject("Pet");
    auto& identity = pet.AddComponent<engine::net::NetworkIdentity>();
    server.Spawn(pet);

    Item item = SampleSlot().item;
    item.summoned = identity.NetId();
    Item unknown = item;
    unknown.summoned = identity.NetId() + 100;
    NetworkWriter writer;
    RecordCodec::Write(writer, item);
    RecordCodec::Write(writer, unknown);
    NetworkReader reader(writer.Data());
    reader.lookup = &server;
    engine::LogCapture log;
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
    EXPECT_EQ(Bytes(guild), (std::vector<uint8_t>{0, 0, 0, 0, 0x01}));

    NetworkWriter party;
    RecordCodec::Write(party, Party::Empty);
    EXPECT_EQ(Bytes(party), (std::vector<uint8_t>{0, 0x01, 0, 0, 0}));

    NetworkWriter member;
    RecordCodec::Write(member, GuildMember{"a", 1, true, GuildRank::Master});
    EXPECT_EQ(Bytes(member), (std::vector<uint8_t>{0x02, 0x00, 'a', 0x02, 0x01, 0x02}));
}

TEST(RecordCodec, ArraysKeepAbsentApartFromEmpty) {
    using Ints = std::optional<std::vector<int32_t>>;
    for (const Ints& values : {Ints{}, Ints{std::vector<int32_t>{}}, Ints{std::vector<int32_t>{-1, 0, 300}}}) {
        NetworkWriter writer;
        RecordCodec::Write(writer, values);
        NetworkReader reader(writer.Data());
        EXPECT_EQ(RecordCodec::ReadInt32Array(reader), values);
        EXPECT_TRUE(reader.AtEnd());
    }
    NetworkWriter absent;
    RecordCodec::Write(absent, std::optional<std::vector<ItemSlot>>{});
    EXPECT_EQ(Bytes(absent), std::vector<uint8_t>{0x01});

    using Strings = std::optional<std::vector<std::string>>;
    Strings names = std::vector<std::string>{"", "이름"};
    NetworkWriter writer;
    RecordCodec::Write(writer, names);
    NetworkReader reader(writer.Data());
    EXPECT_EQ(RecordCodec::ReadStringArray(reader), names);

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
    bytes.pop_back();
    NetworkReader reader(bytes);
    EXPECT_THROW(RecordCodec::ReadItemSlot(reader), engine::net::NetworkReadError);
}

TEST(RecordCodec, ArrayCountBeyondTheDataIsBroken) {
    // A count of 100 slots with two bytes behind it.
    std::vector<uint8_t> bytes = {200, 0, 0};
    NetworkReader reader(bytes);
    EXPECT_THROW(RecordCodec::ReadItemSlotArray(reader), engine::net::NetworkReadError);
}

TEST(SyncLists, SettingASlotWritesSetIndexThenTheSlot) {
    SyncListItemSlot inventory;
    for (int i = 0; i < 4; ++i) inventory.Add(ItemSlot{});
    inventory.SetRecording(true);
    ItemSlot slot = SampleSlot();
    inventory.Set(3, slot);

    NetworkWriter delta;
    inventory.OnSerializeDelta(delta);
    NetworkWriter expected;
    expected.WritePackedUInt64(1);
    expected.WriteByte(5);
    expected.WriteByte(3);
    RecordCodec::Write(expected, slot);
    EXPECT_EQ(Bytes(delta), Bytes(expected));

    SyncListItemSlot mirror;
    NetworkWriter full;
    SyncListItemSlot start;
    for (int i = 0; i < 4; ++i) start.Add(ItemSlot{});
    start.OnSerializeAll(full);
    NetworkReader fullReader(full.Data());
    mirror.OnDeserializeAll(fullReader);
    NetworkReader deltaReader(delta.Data());
    mirror.OnDeserializeDelta(deltaReader);
    EXPECT_EQ(mirror.Items(), inventory.Items());
}

TEST(SyncLists, EveryElementCodecRoundTrips) {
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
    shop.Add("RedPotion");
    mirror(shop, shopCopy);
    SyncListVOK_TravelrouteClass routes, routesCopy;
    routes.Add(VOK_TravelrouteClass("성"));
    mirror(routes, routesCopy);
}
