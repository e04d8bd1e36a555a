/*
 * Declares a Write overload for each record and array type it supports, with a matching Read
 * function. Nothing in the bytes says which record follows, so callers must read records back in
 * the order they were written, with the matching readers. Nested records are carried inline: a
 * character preview holds its slots, and each slot its item. Whether an item's summoned id
 * survives reading depends on the object lookup set on the reader.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"
#include "game/addons/VOK_TravelrouteClass.h"
#include "game/content/Buff.h"
#include "game/content/CharacterPreview.h"
#include "game/content/Guild.h"
#include "game/content/GuildMember.h"
#include "game/content/Item.h"
#include "game/content/ItemSlot.h"
#include "game/content/Party.h"
#include "game/content/Quest.h"
#include "game/content/Skill.h"

// Wire codecs of the shared records: every field in declaration order, no
// prefix, no tags, no version. Readers read exactly what the writers wrote.
struct RecordCodec {
    static void Write(engine::net::NetworkWriter& writer, const Item& value);
    static void Write(engine::net::NetworkWriter& writer, const ItemSlot& value);
    static void Write(engine::net::NetworkWriter& writer, const Skill& value);
    static void Write(engine::net::NetworkWriter& writer, const Buff& value);
    static void Write(engine::net::NetworkWriter& writer, const Quest& value);
    static void Write(engine::net::NetworkWriter& writer, const GuildMember& value);
    static void Write(engine::net::NetworkWriter& writer, const Guild& value);
    static void Write(engine::net::NetworkWriter& writer, const Party& value);
    // The equipment array inside a preview may be absent, which is kept apart from an empty one.
    static void Write(engine::net::NetworkWriter& writer, const CharacterPreview& value);
    static void Write(engine::net::NetworkWriter& writer, const VOK_TravelrouteClass& value);

    // These throw NetworkReadError when the data ends before the record does. A new field must
    // therefore reach both sides together, since an older reader would take its bytes for the next
    // field.
    static Item ReadItem(engine::net::NetworkReader& reader);
    static ItemSlot ReadItemSlot(engine::net::NetworkReader& reader);
    static Skill ReadSkill(engine::net::NetworkReader& reader);
    static Buff ReadBuff(engine::net::NetworkReader& reader);
    static Quest ReadQuest(engine::net::NetworkReader& reader);
    static GuildMember ReadGuildMember(engine::net::NetworkReader& reader);
    static Guild ReadGuild(engine::net::NetworkReader& reader);
    static Party ReadParty(engine::net::NetworkReader& reader);
    static CharacterPreview ReadCharacterPreview(engine::net::NetworkReader& reader);
    static VOK_TravelrouteClass ReadTravelroute(engine::net::NetworkReader& reader);

    // Arrays: packed int32 count (-1 for an absent array), then the elements.
    static void Write(engine::net::NetworkWriter& writer, const std::optional<std::vector<int32_t>>& values);
    static void Write(engine::net::NetworkWriter& writer, const std::optional<std::vector<std::string>>& values);
    static void Write(engine::net::NetworkWriter& writer, const std::optional<std::vector<ItemSlot>>& values);
    static void Write(engine::net::NetworkWriter& writer, const std::optional<std::vector<GuildMember>>& values);
    static void Write(engine::net::NetworkWriter& writer, const std::optional<std::vector<CharacterPreview>>& values);

    // An absent array comes back as std::nullopt and an empty one as an empty vector, matching the
    // counts -1 and 0. A count that promises more elements than the data holds throws and does not
    // return a shorter list.
    static std::optional<std::vector<int32_t>> ReadInt32Array(engine::net::NetworkReader& reader);
    static std::optional<std::vector<std::string>> ReadStringArray(engine::net::NetworkReader& reader);
    static std::optional<std::vector<ItemSlot>> ReadItemSlotArray(engine::net::NetworkReader& reader);
    static std::optional<std::vector<GuildMember>> ReadGuildMemberArray(engine::net::NetworkReader& reader);
    static std::optional<std::vector<CharacterPreview>> ReadCharacterPreviewArray(engine::net::NetworkReader& reader);
};
