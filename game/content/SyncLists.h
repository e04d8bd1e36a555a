/*
 * Binds the engine's SyncList template to the element types the actors keep in synchronised lists.
 * Each class overrides the same two hooks, one that writes an element to a NetworkWriter and one
 * that reads it back from a NetworkReader, and leaves the rest to the base. The two hooks of a
 * class must agree on fields and order, or whatever follows in the stream is misread.
 */
#pragma once

#include <string>

#include "engine/net/SyncList.h"
#include "game/addons/VOK_TravelrouteClass.h"
#include "game/content/Buff.h"
#include "game/content/ItemSlot.h"
#include "game/content/Quest.h"
#include "game/content/RecordCodec.h"
#include "game/content/Skill.h"

// The synchronised lists of the actors, each with its record codec.

class SyncListItemSlot : public engine::net::SyncList<ItemSlot> {
protected:
    void SerializeItem(engine::net::NetworkWriter& writer, const ItemSlot& item) const override {
        RecordCodec::Write(writer, item);
    }
    // Write is picked by the item's type, but C++ cannot overload on the return type alone, so
    // each record has a read function with its own name.
    ItemSlot DeserializeItem(engine::net::NetworkReader& reader) const override {
        return RecordCodec::ReadItemSlot(reader);
    }
};

// A field added to Skill has to be written and read at the same place in Write and ReadSkill.
class SyncListSkill : public engine::net::SyncList<Skill> {
protected:
    void SerializeItem(engine::net::NetworkWriter& writer, const Skill& item) const override {
        RecordCodec::Write(writer, item);
    }
    Skill DeserializeItem(engine::net::NetworkReader& reader) const override { return RecordCodec::ReadSkill(reader); }
};

class SyncListBuff : public engine::net::SyncList<Buff> {
protected:
    void SerializeItem(engine::net::NetworkWriter& writer, const Buff& item) const override {
        RecordCodec::Write(writer, item);
    }
    Buff DeserializeItem(engine::net::NetworkReader& reader) const override { return RecordCodec::ReadBuff(reader); }
};

class SyncListQuest : public engine::net::SyncList<Quest> {
protected:
    void SerializeItem(engine::net::NetworkWriter& writer, const Quest& item) const override {
        RecordCodec::Write(writer, item);
    }
    Quest DeserializeItem(engine::net::NetworkReader& reader) const override { return RecordCodec::ReadQuest(reader); }
};

// The item names an NPC pedlar offers.
class SyncListNpcShop : public engine::net::SyncList<std::string> {
protected:
    // A plain string needs no record codec; WriteString and ReadString are the matching pair.
    void SerializeItem(engine::net::NetworkWriter& writer, const std::string& item) const override {
        writer.WriteString(item);
    }
    std::string DeserializeItem(engine::net::NetworkReader& reader) const override { return reader.ReadString(); }
};

class SyncListVOK_TravelrouteClass : public engine::net::SyncList<VOK_TravelrouteClass> {
protected:
    void SerializeItem(engine::net::NetworkWriter& writer, const VOK_TravelrouteClass& item) const override {
        RecordCodec::Write(writer, item);
    }
    VOK_TravelrouteClass DeserializeItem(engine::net::NetworkReader& reader) const override {
        return RecordCodec::ReadTravelroute(reader);
    }
};
