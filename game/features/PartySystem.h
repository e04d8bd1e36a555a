#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/content/Party.h"

class ActorWorld;

// The parties of one server world. Each change is copied into the `party` of
// every member who is online there; names that are not online get nothing.
// Parties live only while the server runs: nothing is stored.
class PartySystem {
public:
    explicit PartySystem(ActorWorld& world) : world(world) {}

    std::map<int32_t, Party> parties;
    // Ids are never reused while the server runs.
    int32_t nextPartyId = 1;

    // Every operation does nothing when its checks fail.
    void FormParty(const std::string& creator, const std::string& firstMember);
    void AddToParty(int32_t partyId, const std::string& member);
    void KickFromParty(int32_t partyId, const std::string& requester, const std::string& member);
    // The master cannot leave, only dismiss; a party left with one member ends.
    void LeaveParty(int32_t partyId, const std::string& member);
    void DismissParty(int32_t partyId, const std::string& requester);
    void SetPartyExperienceShare(int32_t partyId, const std::string& requester, bool value);
    void SetPartyGoldShare(int32_t partyId, const std::string& requester, bool value);
    void SetPartyItemShare(int32_t partyId, const std::string& requester, bool value);
    bool PartyExists(int32_t partyId) const { return parties.count(partyId) > 0; }

private:
    // The party of that id when it exists and the requester is its master.
    Party* Mastered(int32_t partyId, const std::string& requester);
    void SetShare(int32_t partyId, const std::string& requester, bool Party::*share, bool value);
    void BroadcastChanges(const Party& party);
    void SendPartyToMember(const std::string& member, const Party& party);

    ActorWorld& world;
};
