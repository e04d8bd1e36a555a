#pragma once

#include "engine/net/NetCodec.h"
#include "game/content/Item.h"
#include "game/content/RecordCodec.h"

// An item record as a remote-call argument travels by its record codec.
template <>
struct engine::net::NetCodec<Item> {
    static void Write(NetworkWriter& w, const Item& v) { RecordCodec::Write(w, v); }
    static Item Read(NetworkReader& r) { return RecordCodec::ReadItem(r); }
};
