#include "game/content/RecordCodec.h"

#include "engine/net/NetworkIdentity.h"

using engine::net::NetworkReader;
using engine::net::NetworkWriter;

void RecordCodec::Write(NetworkWriter& writer, const Item& value) {
    writer.WritePackedInt32(value.hash);
    writer.WriteNetId(value.summoned);
    writer.WritePackedInt32(value.summonedHealth);
    writer.WritePackedInt32(value.summonedLevel);
    writer.WritePackedInt64(value.summonedExperience);
}

Item RecordCodec::ReadItem(NetworkReader& reader) {
    Item value;
    value.hash = reader.ReadPackedInt32();
    // A networked object: on a receiving side an id it has not spawned reads
    // as none (with a note in the log); bytes read elsewhere keep the id.
    if (reader.lookup) {
        engine::net::NetworkIdentity* summoned = reader.ReadNetworkIdentity();
        value.summoned = summoned ? summoned->NetId() : 0;
    } else {
        value.summoned = reader.ReadNetId();
    }
    value.summonedHealth = reader.ReadPackedInt32();
    value.summonedLevel = reader.ReadPackedInt32();
    value.summonedExperience = reader.ReadPackedInt64();
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const ItemSlot& value) {
    Write(writer, value.item);
    writer.WritePackedInt32(value.amount);
    writer.WritePackedInt32(value.enchantStat);
    writer.WriteBool(value.enchantEnd);
    writer.WriteBool(value.changed);
    writer.WritePackedInt32(value.optionBonus);
    writer.WriteFloat(value.optionValue);
    writer.WriteOptionalString(value.skillName);
    writer.WritePackedInt32(value.skillValue);
}

ItemSlot RecordCodec::ReadItemSlot(NetworkReader& reader) {
    ItemSlot value;
    value.item = ReadItem(reader);
    value.amount = reader.ReadPackedInt32();
    value.enchantStat = reader.ReadPackedInt32();
    value.enchantEnd = reader.ReadBool();
    value.changed = reader.ReadBool();
    value.optionBonus = reader.ReadPackedInt32();
    value.optionValue = reader.ReadFloat();
    value.skillName = reader.ReadOptionalString();
    value.skillValue = reader.ReadPackedInt32();
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const Skill& value) {
    writer.WritePackedInt32(value.hash);
    writer.WriteBool(value.dbChange);
    writer.WritePackedInt32(value.level);
    writer.WritePackedInt32(value.Tanker_Str);
    writer.WritePackedInt32(value.Tanker_Dex);
    writer.WritePackedInt32(value.Tanker_Wis);
    writer.WritePackedInt32(value.DPS_Str);
    writer.WritePackedInt32(value.DPS_Dex);
    writer.WritePackedInt32(value.DPS_Wis);
    writer.WritePackedInt32(value.Healer_Str);
    writer.WritePackedInt32(value.Healer_Dex);
    writer.WritePackedInt32(value.Healer_Wis);
    writer.WriteDouble(value.castTimeEnd);
    writer.WriteDouble(value.cooldownEnd);
    writer.WriteDouble(value.attackTimeEnd);
}

Skill RecordCodec::ReadSkill(NetworkReader& reader) {
    Skill value;
    value.hash = reader.ReadPackedInt32();
    value.dbChange = reader.ReadBool();
    value.level = reader.ReadPackedInt32();
    value.Tanker_Str = reader.ReadPackedInt32();
    value.Tanker_Dex = reader.ReadPackedInt32();
    value.Tanker_Wis = reader.ReadPackedInt32();
    value.DPS_Str = reader.ReadPackedInt32();
    value.DPS_Dex = reader.ReadPackedInt32();
    value.DPS_Wis = reader.ReadPackedInt32();
    value.Healer_Str = reader.ReadPackedInt32();
    value.Healer_Dex = reader.ReadPackedInt32();
    value.Healer_Wis = reader.ReadPackedInt32();
    value.castTimeEnd = reader.ReadDouble();
    value.cooldownEnd = reader.ReadDouble();
    value.attackTimeEnd = reader.ReadDouble();
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const Buff& value) {
    writer.WritePackedInt32(value.hash);
    writer.WritePackedInt32(value.level);
    writer.WriteDouble(value.buffTimeEnd);
    writer.WriteFloat(value.skillApplyTick);
    writer.WritePackedInt32(value.healer_str);
    writer.WritePackedInt32(value.healer_dex);
    writer.WritePackedInt32(value.healer_wis);
}

Buff RecordCodec::ReadBuff(NetworkReader& reader) {
    Buff value;
    value.hash = reader.ReadPackedInt32();
    value.level = reader.ReadPackedInt32();
    value.buffTimeEnd = reader.ReadDouble();
    value.skillApplyTick = reader.ReadFloat();
    value.healer_str = reader.ReadPackedInt32();
    value.healer_dex = reader.ReadPackedInt32();
    value.healer_wis = reader.ReadPackedInt32();
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const Quest& value) {
    writer.WritePackedInt32(value.hash);
    writer.WritePackedInt32(value.progress);
    writer.WriteBool(value.deleted);
    writer.WriteBool(value.completed);
    writer.WriteBool(value.changed);
}

Quest RecordCodec::ReadQuest(NetworkReader& reader) {
    Quest value;
    value.hash = reader.ReadPackedInt32();
    value.progress = reader.ReadPackedInt32();
    value.deleted = reader.ReadBool();
    value.completed = reader.ReadBool();
    value.changed = reader.ReadBool();
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const GuildMember& value) {
    writer.WriteString(value.name);
    writer.WritePackedInt32(value.level);
    writer.WriteBool(value.online);
    writer.WriteByte(static_cast<uint8_t>(value.rank));
}

GuildMember RecordCodec::ReadGuildMember(NetworkReader& reader) {
    GuildMember value;
    value.name = reader.ReadString();
    value.level = reader.ReadPackedInt32();
    value.online = reader.ReadBool();
    value.rank = static_cast<GuildRank>(reader.ReadByte());
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const Guild& value) {
    writer.WriteOptionalString(value.name);
    writer.WriteOptionalString(value.notice);
    Write(writer, value.members);
}

Guild RecordCodec::ReadGuild(NetworkReader& reader) {
    Guild value;
    value.name = reader.ReadOptionalString();
    value.notice = reader.ReadOptionalString();
    value.members = ReadGuildMemberArray(reader);
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const Party& value) {
    writer.WritePackedInt32(value.partyId);
    Write(writer, value.members);
    writer.WriteBool(value.shareExperience);
    writer.WriteBool(value.shareGold);
    writer.WriteBool(value.shareItem);
}

Party RecordCodec::ReadParty(NetworkReader& reader) {
    Party value;
    value.partyId = reader.ReadPackedInt32();
    value.members = ReadStringArray(reader);
    value.shareExperience = reader.ReadBool();
    value.shareGold = reader.ReadBool();
    value.shareItem = reader.ReadBool();
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const CharacterPreview& value) {
    writer.WriteString(value.name);
    writer.WriteString(value.className);
    writer.WritePackedInt32(value.level);
    Write(writer, value.equipment);
}

CharacterPreview RecordCodec::ReadCharacterPreview(NetworkReader& reader) {
    CharacterPreview value;
    value.name = reader.ReadString();
    value.className = reader.ReadString();
    value.level = reader.ReadPackedInt32();
    value.equipment = ReadItemSlotArray(reader);
    return value;
}

void RecordCodec::Write(NetworkWriter& writer, const VOK_TravelrouteClass& value) { writer.WriteString(value.name); }

VOK_TravelrouteClass RecordCodec::ReadTravelroute(NetworkReader& reader) {
    return VOK_TravelrouteClass(reader.ReadString());
}

void RecordCodec::Write(NetworkWriter& writer, const std::optional<std::vector<int32_t>>& values) {
    writer.WriteArray(values, [](NetworkWriter& w, int32_t v) { w.WritePackedInt32(v); });
}

void RecordCodec::Write(NetworkWriter& writer, const std::optional<std::vector<std::string>>& values) {
    writer.WriteArray(values, [](NetworkWriter& w, const std::string& v) { w.WriteString(v); });
}

void RecordCodec::Write(NetworkWriter& writer, const std::optional<std::vector<ItemSlot>>& values) {
    writer.WriteArray(values, [](NetworkWriter& w, const ItemSlot& v) { Write(w, v); });
}

void RecordCodec::Write(NetworkWriter& writer, const std::optional<std::vector<GuildMember>>& values) {
    writer.WriteArray(values, [](NetworkWriter& w, const GuildMember& v) { Write(w, v); });
}

void RecordCodec::Write(NetworkWriter& writer, const std::optional<std::vector<CharacterPreview>>& values) {
    writer.WriteArray(values, [](NetworkWriter& w, const CharacterPreview& v) { Write(w, v); });
}

std::optional<std::vector<int32_t>> RecordCodec::ReadInt32Array(NetworkReader& reader) {
    return reader.ReadArray([](NetworkReader& r) { return r.ReadPackedInt32(); });
}

std::optional<std::vector<std::string>> RecordCodec::ReadStringArray(NetworkReader& reader) {
    return reader.ReadArray([](NetworkReader& r) { return r.ReadString(); });
}

std::optional<std::vector<ItemSlot>> RecordCodec::ReadItemSlotArray(NetworkReader& reader) {
    return reader.ReadArray([](NetworkReader& r) { return ReadItemSlot(r); });
}

std::optional<std::vector<GuildMember>> RecordCodec::ReadGuildMemberArray(NetworkReader& reader) {
    return reader.ReadArray([](NetworkReader& r) { return ReadGuildMember(r); });
}

std::optional<std::vector<CharacterPreview>> RecordCodec::ReadCharacterPreviewArray(NetworkReader& reader) {
    return reader.ReadArray([](NetworkReader& r) { return ReadCharacterPreview(r); });
}
