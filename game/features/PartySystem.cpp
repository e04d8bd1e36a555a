/*
 * Keeps the table of parties and tells the online members about every change. A change is made on
 * a copy of the record, which BroadcastChanges then sends to the members and writes back to the
 * table; ending a party erases the entry and sends Party::Empty instead. Operations reserved for
 * the master go through Mastered, which yields null for an unknown id or another requester.
 */
#include "game/features/PartySystem.h"

#include <algorithm>

#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"

void PartySystem::FormParty(const std::string& creator, const std::string& firstMember) {
    BroadcastChanges(Party(nextPartyId++, creator, firstMember));
}

void PartySystem::AddToParty(int32_t partyId, const std::string& member) {
    auto found = parties.find(partyId);
    if (found == parties.end() || found->second.IsFull()) return;
    Party party = found->second;
    party.members->push_back(member);
    BroadcastChanges(party);
}

void PartySystem::KickFromParty(int32_t partyId, const std::string& requester, const std::string& member) {
    const Party* party = Mastered(partyId, requester);
    // The master is excluded here, and LeaveParty repeats the membership check before it removes
    // anyone.
    if (party && member != requester && party->Contains(member)) LeaveParty(partyId, member);
}

void PartySystem::LeaveParty(int32_t partyId, const std::string& member) {
    auto found = parties.find(partyId);
    if (found == parties.end() || found->second.master() == member || !found->second.Contains(member)) return;
    Party party = found->second;
    std::vector<std::string>& members = *party.members;
    // The Contains check above means the search finds an entry; erasing at end() would be
    // undefined.
    members.erase(std::find(members.begin(), members.end(), member));
    // When one of two members leaves, one name remains, so both players get the empty party and
    // the entry goes.
    if (members.size() < 2) {
        for (const std::string& remaining : members) SendPartyToMember(remaining, Party::Empty);
        SendPartyToMember(member, Party::Empty);
        parties.erase(found);
        return;
    }
    BroadcastChanges(party);
    // The leaver is no longer in the copied list, so the broadcast did not reach them.
    SendPartyToMember(member, Party::Empty);
}

void PartySystem::DismissParty(int32_t partyId, const std::string& requester) {
    const Party* party = Mastered(partyId, requester);
    if (!party) return;
    // The members are copied out first: the record goes with the table entry.
    const std::vector<std::string> members = *party->members;
    parties.erase(partyId);
    for (const std::string& member : members) SendPartyToMember(member, Party::Empty);
}

void PartySystem::SetPartyExperienceShare(int32_t partyId, const std::string& requester, bool value) {
    SetShare(partyId, requester, &Party::shareExperience, value);
}

void PartySystem::SetPartyGoldShare(int32_t partyId, const std::string& requester, bool value) {
    SetShare(partyId, requester, &Party::shareGold, value);
}

void PartySystem::SetPartyItemShare(int32_t partyId, const std::string& requester, bool value) {
    SetShare(partyId, requester, &Party::shareItem, value);
}

// The member pointer selects which of the three share flags is written, so they share one check
// and one broadcast.
void PartySystem::SetShare(int32_t partyId, const std::string& requester, bool Party::*share, bool value) {
    if (const Party* found = Mastered(partyId, requester)) {
        Party party = *found;
        party.*share = value;
        BroadcastChanges(party);
    }
}

// The pointer refers into the table and is valid only until that entry is erased.
Party* PartySystem::Mastered(int32_t partyId, const std::string& requester) {
    auto found = parties.find(partyId);
    return found != parties.end() && found->second.master() == requester ? &found->second : nullptr;
}

void PartySystem::BroadcastChanges(const Party& party) {
    for (const std::string& member : *party.members) SendPartyToMember(member, party);
    parties[party.partyId] = party;
}

void PartySystem::SendPartyToMember(const std::string& member, const Party& party) {
    auto online = world.onlinePlayers.find(member);
    if (online != world.onlinePlayers.end()) online->second->SetParty(party);
}
