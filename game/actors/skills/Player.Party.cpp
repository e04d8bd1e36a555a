// The party helpers the party skills use.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentity.h"
#include "game/actors/Player.h"

namespace {

// Party::Contains lives with the party rules above the actors, so the
// actors read the synchronised member list themselves.
bool Lists(const Party& party, const std::string& name) {
    return party.members && std::find(party.members->begin(), party.members->end(), name) != party.members->end();
}

}  // namespace

std::vector<Player*> Player::GetPartyMembersInProximity() const {
    std::vector<Player*> members;
    if (!InParty()) return members;
    for (engine::net::NetworkConnection* observer : Identity().Observers()) {
        engine::net::NetworkIdentity* own = observer ? observer->identity : nullptr;
        Player* player = own ? own->GetGameObject().GetComponent<Player>() : nullptr;
        if (player && Lists(party, player->Name())) members.push_back(player);
    }
    return members;
}
