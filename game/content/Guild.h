#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/content/GuildMember.h"

// A guild as it is synchronised to each online member: name, notice and the
// members in joining order. The rank rules decide who may do what; the guild
// window uses the same rules to enable its buttons.
struct Guild {
    std::optional<std::string> name;    // absent in the empty record
    std::optional<std::string> notice;  // at most GuildLimits::NoticeMaxLength characters
    std::optional<std::vector<GuildMember>> members;

    static const Guild Empty;

    Guild() = default;
    // A new guild with an empty notice and its founder online as Master.
    Guild(std::string name, std::string firstMember, int32_t firstMemberLevel);

    // Name of the first member of rank Master: "" without members, none when
    // no member has that rank.
    std::optional<std::string> master() const;

    bool CanLeave(const std::string& requesterName) const;
    bool CanTerminate(const std::string& requesterName) const;
    bool CanNotify(const std::string& requesterName) const;
    bool CanInvite(const std::string& requesterName, const std::string& targetName) const;
    bool CanKick(const std::string& requesterName, const std::string& targetName) const;
    bool CanPromote(const std::string& requesterName, const std::string& targetName) const;
    bool CanDemote(const std::string& requesterName, const std::string& targetName) const;

    bool operator==(const Guild& other) const = default;

private:
    const GuildMember* Find(const std::string& memberName) const;
};
