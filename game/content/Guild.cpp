/*
 * Decides from the member list alone who may perform which guild action. The checks look names up
 * and compare ranks, relying on the order Member < Vice < Master. A requester who is not in the
 * list is refused everything. The checks change nothing, so the caller carries out the action.
 */
#include "game/content/Guild.h"

#include "game/content/GuildLimits.h"

// All three fields are absent, which compares unequal to a guild whose notice is merely "".
const Guild Guild::Empty{};

Guild::Guild(std::string name, std::string firstMember, int32_t firstMemberLevel)
    : name(std::move(name)),
      notice(""),
      members(
          std::vector<GuildMember>{GuildMember{std::move(firstMember), firstMemberLevel, true, GuildRank::Master}}) {}

std::optional<std::string> Guild::master() const {
    // Only an absent list gives ""; a present but empty one falls through to nullopt.
    if (!members) return "";
    for (const GuildMember& member : *members)
        if (member.rank == GuildRank::Master) return member.name;
    return std::nullopt;
}

// The result points into the members vector, so it is valid only until that list changes.
const GuildMember* Guild::Find(const std::string& memberName) const {
    if (!members) return nullptr;
    for (const GuildMember& member : *members)
        if (member.name == memberName) return &member;
    return nullptr;
}

bool Guild::CanLeave(const std::string& requesterName) const {
    const GuildMember* requester = Find(requesterName);
    return requester && requester->rank != GuildRank::Master;
}

bool Guild::CanTerminate(const std::string& requesterName) const {
    // The size test comes first, so element 0 is read only when it exists.
    return members && members->size() == 1 && (*members)[0].name == requesterName &&
           (*members)[0].rank == GuildRank::Master;
}

bool Guild::CanNotify(const std::string& requesterName) const {
    const GuildMember* requester = Find(requesterName);
    return requester && requester->rank >= GuildLimits::NotifyMinRank;
}

bool Guild::CanInvite(const std::string& requesterName, const std::string& targetName) const {
    if (!members) return false;
    const GuildMember* requester = Find(requesterName);
    // With a capacity of 50, the check can pass at 49 members but not at 50.
    return members->size() < static_cast<size_t>(GuildLimits::Capacity) && requesterName != targetName && requester &&
           requester->rank >= GuildLimits::InviteMinRank;
}

bool Guild::CanKick(const std::string& requesterName, const std::string& targetName) const {
    const GuildMember* requester = Find(requesterName);
    const GuildMember* target = Find(targetName);
    // The target must rank strictly lower: a Vice can kick a Member but not another Vice.
    return requester && target && requester->rank >= GuildLimits::KickMinRank && requesterName != targetName &&
           target->rank < requester->rank && target->rank != GuildRank::Master;
}

bool Guild::CanPromote(const std::string& requesterName, const std::string& targetName) const {
    const GuildMember* requester = Find(requesterName);
    const GuildMember* target = Find(targetName);
    // The rank after promotion must stay below the requester's. For a Master (2), a Member passes
    // with 0 + 1 < 2 and a Vice fails with 1 + 1 < 2, so no second Master arises.
    return requester && target && requester->rank >= GuildLimits::PromoteMinRank && requesterName != targetName &&
           static_cast<int>(target->rank) + 1 < static_cast<int>(requester->rank);
}

bool Guild::CanDemote(const std::string& requesterName, const std::string& targetName) const {
    const GuildMember* requester = Find(requesterName);
    const GuildMember* target = Find(targetName);
    // Member is the lowest rank, so there is nothing to demote it to.
    return requester && target && requester->rank >= GuildLimits::PromoteMinRank && requesterName != targetName &&
           target->rank > GuildRank::Member;
}
