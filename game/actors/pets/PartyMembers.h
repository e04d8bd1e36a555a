#pragma once

#include <algorithm>
#include <string>

#include "game/content/Party.h"

// Whether the party lists the name; the party rules that know this live above
// the actors, so the actors read the record themselves.
inline bool PartyListsMember(const Party& party, const std::string& name) {
    return party.members && std::find(party.members->begin(), party.members->end(), name) != party.members->end();
}
