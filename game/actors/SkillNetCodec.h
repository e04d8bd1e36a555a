#pragma once

#include "engine/net/NetCodec.h"
#include "game/content/RecordCodec.h"
#include "game/content/Skill.h"

// A skill record as a remote-call argument travels by its record codec.
template <>
struct engine::net::NetCodec<Skill> {
    static void Write(NetworkWriter& w, const Skill& v) { RecordCodec::Write(w, v); }
    static Skill Read(NetworkReader& r) { return RecordCodec::ReadSkill(r); }
};
