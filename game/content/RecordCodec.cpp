/*
 * Encodes and decodes the game's shared records for the network. A public Write or Read function
 * wraps its stream in an Out or In visitor and hands it to the record's Fields overload, which
 * visits the members in wire order. Nested records go back through Fields, and arrays through the
 * public array functions. One list drives both directions, so reordering it changes the format for
 * writer and reader together. Travel routes are coded by hand beside this scheme.
 */
#include "game/content/RecordCodec.h"

#include <concepts>
#include <type_traits>

#include "engine/net/NetworkIdentity.h"

using engine::net::NetworkReader;
using engine::net::NetworkWriter;

namespace {

// Each record's fields are listed once, in wire order, by a Fields overload
// that both directions run: Out writes what it is shown, In reads into it.
template <class T, class Record>
concept Is = std::same_as<std::remove_const_t<T>, Record>;

// The writing visitor. It takes values by copy or const reference, so const records can run
// through the same Fields templates that In fills.
struct Out {
    NetworkWriter& w;
    void PackedInt32(int32_t v) { w.WritePackedInt32(v); }
    void PackedInt64(int64_t v) { w.WritePackedInt64(v); }
    void Bool(bool v) { w.WriteBool(v); }
    void Float(float v) { w.WriteFloat(v); }
    void Double(double v) { w.WriteDouble(v); }
    void String(const std::string& v) { w.WriteString(v); }
    void OptionalString(const std::optional<std::string>& v) { w.WriteOptionalString(v); }
    template <class E>
    void ByteEnum(E v) {
        // Only the low byte is kept, so an enum sent this way needs values from 0 to 255.
        w.WriteByte(static_cast<uint8_t>(v));
    }
    void NetId(uint32_t v) { w.WriteNetId(v); }
    template <class T>
    void Array(const std::optional<std::vector<T>>& v) {
        RecordCodec::Write(w, v);
    }
    template <class T>
    void Record(const T& v) {
        // The Fields overloads are declared further down. They are still found, by
        // argument-dependent lookup at instantiation, because Out lives in the same unnamed
        // namespace.
        Fields(*this, v);
    }
};

// The reading visitor, with the same member names as Out but taking references to assign into.
// Array has one overload per element type because each has its own named reader, so a Fields list
// with a new kind of array needs another overload here.
struct In {
    NetworkReader& r;
    void PackedInt32(int32_t& v) { v = r.ReadPackedInt32(); }
    void PackedInt64(int64_t& v) { v = r.ReadPackedInt64(); }
    void Bool(bool& v) { v = r.ReadBool(); }
    void Float(float& v) { v = r.ReadFloat(); }
    void Double(double& v) { v = r.ReadDouble(); }
    void String(std::string& v) { v = r.ReadString(); }
    void OptionalString(std::optional<std::string>& v) { v = r.ReadOptionalString(); }
    template <class E>
    void ByteEnum(E& v) {
        v = static_cast<E>(r.ReadByte());
    }
    // A networked object: an id the receiving side has not spawned reads as
    // none (with a note in the log), and so does every id read where no
    // object lookup exists (lobby previews): another process's raw id names nothing here.
    void NetId(uint32_t& v) {
        if (!r.lookup) {
            // The id is still consumed, otherwise the next field would start at the wrong byte.
            r.ReadNetId();
            v = 0;
            return;
        }
        engine::net::NetworkIdentity* identity = r.ReadNetworkIdentity();
        v = identity ? identity->NetId() : 0;
    }
    void Array(std::optional<std::vector<std::string>>& v) { v = RecordCodec::ReadStringArray(r); }
    void Array(std::optional<std::vector<ItemSlot>>& v) { v = RecordCodec::ReadItemSlotArray(r); }
    void Array(std::optional<std::vector<GuildMember>>& v) { v = RecordCodec::ReadGuildMemberArray(r); }
    template <class T>
    void Record(T& v) {
        Fields(*this, v);
    }
};

// The summoned id goes through NetId and not as a plain number, so the reading side can drop it
// while keeping the rest of the item.
template <class Io, Is<Item> T>
void Fields(Io& io, T& v) {
    io.PackedInt32(v.hash);
    io.NetId(v.summoned);
    io.PackedInt32(v.summonedHealth);
    io.PackedInt32(v.summonedLevel);
    io.PackedInt64(v.summonedExperience);
}

// The whole item comes first, inline, followed by the slot's own fields. The float has a fixed
// size, while the packed numbers and the name vary with their values.
template <class Io, Is<ItemSlot> T>
void Fields(Io& io, T& v) {
    io.Record(v.item);
    io.PackedInt32(v.amount);
    io.PackedInt32(v.enchantStat);
    io.Bool(v.enchantEnd);
    io.Bool(v.changed);
    io.PackedInt32(v.optionBonus);
    io.Float(v.optionValue);
    io.OptionalString(v.skillName);
    io.PackedInt32(v.skillValue);
}

// The nine advance points run Tanker, DPS, Healer, each as Str, Dex, Wis. They share one type, so
// the compiler cannot notice a swap; the golden bytes in the test do.
template <class Io, Is<Skill> T>
void Fields(Io& io, T& v) {
    io.PackedInt32(v.hash);
    io.Bool(v.dbChange);
    io.PackedInt32(v.level);
    io.PackedInt32(v.Tanker_Str);
    io.PackedInt32(v.Tanker_Dex);
    io.PackedInt32(v.Tanker_Wis);
    io.PackedInt32(v.DPS_Str);
    io.PackedInt32(v.DPS_Dex);
    io.PackedInt32(v.DPS_Wis);
    io.PackedInt32(v.Healer_Str);
    io.PackedInt32(v.Healer_Dex);
    io.PackedInt32(v.Healer_Wis);
    io.Double(v.castTimeEnd);
    io.Double(v.cooldownEnd);
    io.Double(v.attackTimeEnd);
}

// The end time is a double and the tick a float, so they take eight and four bytes whatever their
// values.
template <class Io, Is<Buff> T>
void Fields(Io& io, T& v) {
    io.PackedInt32(v.hash);
    io.PackedInt32(v.level);
    io.Double(v.buffTimeEnd);
    io.Float(v.skillApplyTick);
    io.PackedInt32(v.healer_str);
    io.PackedInt32(v.healer_dex);
    io.PackedInt32(v.healer_wis);
}

// Covers the five members that Quest's equality compares. A member added to Quest but not listed
// here would come back with its default and make the copy unequal.
template <class Io, Is<Quest> T>
void Fields(Io& io, T& v) {
    io.PackedInt32(v.hash);
    io.PackedInt32(v.progress);
    io.Bool(v.deleted);
    io.Bool(v.completed);
    io.Bool(v.changed);
}

// The rank travels as a single byte.
template <class Io, Is<GuildMember> T>
void Fields(Io& io, T& v) {
    io.String(v.name);
    io.PackedInt32(v.level);
    io.Bool(v.online);
    io.ByteEnum(v.rank);
}

// Name, notice and members may each be absent, and an absent member list is kept apart from an
// empty one.
template <class Io, Is<Guild> T>
void Fields(Io& io, T& v) {
    io.OptionalString(v.name);
    io.OptionalString(v.notice);
    io.Array(v.members);
}

// The members are plain names, so Array picks the string versions here.
template <class Io, Is<Party> T>
void Fields(Io& io, T& v) {
    io.PackedInt32(v.partyId);
    io.Array(v.members);
    io.Bool(v.shareExperience);
    io.Bool(v.shareGold);
    io.Bool(v.shareItem);
}

// Carries the equipment as full slots, items included.
template <class Io, Is<CharacterPreview> T>
void Fields(Io& io, T& v) {
    io.String(v.name);
    io.String(v.className);
    io.PackedInt32(v.level);
    io.Array(v.equipment);
}

// Passes a const record, so T is deduced as const in Fields; the Is concept strips that const
// before it matches the overload.
template <class Record>
void WriteRecord(NetworkWriter& writer, const Record& value) {
    Out out{writer};
    Fields(out, value);
}

// Starts from a default-constructed record and overwrites the listed fields, so a member missing
// from Fields keeps its default. When the data runs out the reader throws, and no half-filled
// record is returned.
template <class Record>
Record ReadRecord(NetworkReader& reader) {
    Record value;
    In in{reader};
    Fields(in, value);
    return value;
}

}  // namespace

void RecordCodec::Write(NetworkWriter& writer, const Item& value) { WriteRecord(writer, value); }
void RecordCodec::Write(NetworkWriter& writer, const ItemSlot& value) { WriteRecord(writer, value); }
void RecordCodec::Write(NetworkWriter& writer, const Skill& value) { WriteRecord(writer, value); }
void RecordCodec::Write(NetworkWriter& writer, const Buff& value) { WriteRecord(writer, value); }
void RecordCodec::Write(NetworkWriter& writer, const Quest& value) { WriteRecord(writer, value); }
void RecordCodec::Write(NetworkWriter& writer, const GuildMember& value) { WriteRecord(writer, value); }
void RecordCodec::Write(NetworkWriter& writer, const Guild& value) { WriteRecord(writer, value); }
void RecordCodec::Write(NetworkWriter& writer, const Party& value) { WriteRecord(writer, value); }
void RecordCodec::Write(NetworkWriter& writer, const CharacterPreview& value) { WriteRecord(writer, value); }

// Readers carry the type in their names because C++ cannot choose an overload by return type.
Item RecordCodec::ReadItem(NetworkReader& reader) { return ReadRecord<Item>(reader); }
ItemSlot RecordCodec::ReadItemSlot(NetworkReader& reader) { return ReadRecord<ItemSlot>(reader); }
Skill RecordCodec::ReadSkill(NetworkReader& reader) { return ReadRecord<Skill>(reader); }
Buff RecordCodec::ReadBuff(NetworkReader& reader) { return ReadRecord<Buff>(reader); }
Quest RecordCodec::ReadQuest(NetworkReader& reader) { return ReadRecord<Quest>(reader); }
GuildMember RecordCodec::ReadGuildMember(NetworkReader& reader) { return ReadRecord<GuildMember>(reader); }
Guild RecordCodec::ReadGuild(NetworkReader& reader) { return ReadRecord<Guild>(reader); }
Party RecordCodec::ReadParty(NetworkReader& reader) { return ReadRecord<Party>(reader); }
CharacterPreview RecordCodec::ReadCharacterPreview(NetworkReader& reader) {
    return ReadRecord<CharacterPreview>(reader);
}

// One field: a name.
void RecordCodec::Write(NetworkWriter& writer, const VOK_TravelrouteClass& value) { writer.WriteString(value.name); }

VOK_TravelrouteClass RecordCodec::ReadTravelroute(NetworkReader& reader) {
    return VOK_TravelrouteClass(reader.ReadString());
}

// The lambda writes a single element; the count and the mark for an absent array come from
// WriteArray.
void RecordCodec::Write(NetworkWriter& writer, const std::optional<std::vector<int32_t>>& values) {
    writer.WriteArray(values, [](NetworkWriter& w, int32_t v) { w.WritePackedInt32(v); });
}

void RecordCodec::Write(NetworkWriter& writer, const std::optional<std::vector<std::string>>& values) {
    writer.WriteArray(values, [](NetworkWriter& w, const std::string& v) { w.WriteString(v); });
}

// Inside the lambda, Write resolves to the single-slot overload, so a slot in an array has the
// same bytes as a slot on its own.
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

// Hands the same reader down, so its object lookup decides for each slot whether the summoned id
// is kept.
std::optional<std::vector<ItemSlot>> RecordCodec::ReadItemSlotArray(NetworkReader& reader) {
    return reader.ReadArray([](NetworkReader& r) { return ReadItemSlot(r); });
}

std::optional<std::vector<GuildMember>> RecordCodec::ReadGuildMemberArray(NetworkReader& reader) {
    return reader.ReadArray([](NetworkReader& r) { return ReadGuildMember(r); });
}

std::optional<std::vector<CharacterPreview>> RecordCodec::ReadCharacterPreviewArray(NetworkReader& reader) {
    return reader.ReadArray([](NetworkReader& r) { return ReadCharacterPreview(r); });
}
