/*
 * Answers questions about a party's member list, which may be absent as well as empty. Each query
 * tests for absence first, so the empty record can be asked like any other.
 */
#include "game/content/Party.h"

#include <algorithm>

// Default constructed: id 0, no member list and every share switch off.
const Party Party::Empty{};

Party::Party(int32_t partyId, std::string master, std::string firstMember)
    : partyId(partyId),
      members(std::vector<std::string>{std::move(master), std::move(firstMember)}),
      shareExperience(true),
      shareGold(true),
      shareItem(true) {}

std::string Party::master() const {
    if (!members || members->empty()) return "";
    // Position decides who is master, so reordering the list changes the master.
    return (*members)[0];
}

bool Party::Contains(const std::string& memberName) const {
    // The name must match exactly, including case.
    return members && std::find(members->begin(), members->end(), memberName) != members->end();
}

bool Party::IsFull() const { return members && members->size() == static_cast<size_t>(Capacity); }
