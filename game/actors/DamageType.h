#pragma once

#include <cstdint>

#include "engine/net/NetCodec.h"

// What kind of hit a damage number shows.
enum class DamageType : uint8_t {
    Normal = 0,
    Block = 1,
    Crit = 2,
    CritX2 = 3,
    CritX4 = 4,
    Heal = 5,
    AddDamage = 6,
    Poison = 7,
};

// One byte on the wire, unlike other enumerations.
template <>
struct engine::net::NetCodec<DamageType> {
    static void Write(NetworkWriter& w, DamageType v) { w.WriteByte(static_cast<uint8_t>(v)); }
    static DamageType Read(NetworkReader& r) { return static_cast<DamageType>(r.ReadByte()); }
};
