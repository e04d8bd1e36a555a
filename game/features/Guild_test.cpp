/*
 * Pins down the rules of the guild and party records and the accepted guild names, using plain
 * values with no world or server behind them. The rank checks run against one four-member guild,
 * while the capacity checks fill a record one member at a time up to its limit. The shared empty
 * records are queried too, since they have to give ordinary answers rather than fail.
 */
#include "game/content/Guild.h"

#include <gtest/gtest.h>

#include "game/content/Party.h"
#include "game/features/GuildSystem.h"

namespace {

// The constructor already enters the master, so this guild has four members. Two of them are vices
// because a vice acting on an equal needs a second one.
Guild ThreeRanks() {
    Guild guild("Sky", "master", 10);
    guild.members->push_back(GuildMember{"vice", 5, true, GuildRank::Vice});
    guild.members->push_back(GuildMember{"member", 3, false, GuildRank::Member});
    guild.members->push_back(GuildMember{"vice2", 5, true, GuildRank::Vice});
    return guild;
}

}  // namespace

TEST(GuildRules, RanksDecideWhoMayActOnWhom) {
    Guild guild = ThreeRanks();
    struct Case {
        const char* rule;
        const char* requester;
        const char* target;
        bool allowed;
    };
    for (const Case& c : {
             Case{"kick", "vice", "member", true},
             Case{"kick", "vice", "vice2", false},
             Case{"kick", "vice", "master", false},
             Case{"kick", "master", "vice", true},
             Case{"kick", "master", "master", false},
             Case{"promote", "master", "member", true},
             Case{"promote", "master", "vice", false},
             Case{"promote", "vice", "member", false},
             Case{"demote", "master", "vice", true},
             Case{"demote", "master", "member", false},
             Case{"invite", "vice", "newcomer", true},
             Case{"invite", "member", "newcomer", false},
             Case{"invite", "vice", "vice", false},
         }) {
        std::string rule = c.rule;
        // Any rule name other than the three spelled out here falls through to CanInvite, so a new
        // kind of case needs its own branch.
        bool result = rule == "kick"      ? guild.CanKick(c.requester, c.target)
                      : rule == "promote" ? guild.CanPromote(c.requester, c.target)
                      : rule == "demote"  ? guild.CanDemote(c.requester, c.target)
                                          : guild.CanInvite(c.requester, c.target);
        EXPECT_EQ(result, c.allowed) << c.rule << " " << c.requester << " " << c.target;
    }
    EXPECT_TRUE(guild.CanNotify("vice"));
    EXPECT_FALSE(guild.CanNotify("member"));
    EXPECT_FALSE(guild.CanLeave("master"));
    EXPECT_TRUE(guild.CanLeave("member"));
    // The master cannot terminate while others are still members; the guild of one on the next
    // line can be ended.
    EXPECT_FALSE(guild.CanTerminate("master"));
    EXPECT_TRUE(Guild("Solo", "master", 1).CanTerminate("master"));
    EXPECT_EQ(guild.master(), std::optional<std::string>("master"));
    // The empty guild has a master whose name is an empty string, not a missing value.
    EXPECT_EQ(Guild::Empty.master(), std::optional<std::string>(""));
    EXPECT_FALSE(Guild::Empty.CanLeave("anyone"));
}

TEST(GuildRules, InviteStopsAtCapacity) {
    Guild guild("Full", "master", 1);
    // Counting starts at 1 because the master takes the first place, so the loop ends with exactly
    // Capacity members.
    for (int i = 1; i < GuildSystem::Capacity; ++i)
        guild.members->push_back(GuildMember{"m" + std::to_string(i), 1, false, GuildRank::Member});
    EXPECT_FALSE(guild.CanInvite("master", "late"));
    guild.members->pop_back();
    EXPECT_TRUE(guild.CanInvite("master", "late"));
}

TEST(GuildSystem, ValidNames) {
    // Sixteen characters are accepted, and the seventeen on the next line are one too many.
    EXPECT_TRUE(GuildSystem::IsValidGuildName("abcdefghij_12345"));
    EXPECT_FALSE(GuildSystem::IsValidGuildName("abcdefghij_123456"));
    EXPECT_FALSE(GuildSystem::IsValidGuildName(""));
    EXPECT_FALSE(GuildSystem::IsValidGuildName(" "));
    // Letters outside ASCII are refused as well.
    EXPECT_FALSE(GuildSystem::IsValidGuildName("하늘"));
    EXPECT_FALSE(GuildSystem::IsValidGuildName("a-b"));
}

TEST(PartyRecord, MasterMembershipAndCapacity) {
    Party party(1, "lead", "second");
    EXPECT_EQ(party.master(), "lead");
    EXPECT_TRUE(party.Contains("second"));
    EXPECT_FALSE(party.Contains("third"));
    EXPECT_TRUE(party.shareExperience && party.shareGold && party.shareItem);
    EXPECT_FALSE(party.IsFull());
    // The leader and the second member already count, hence the start at 2.
    for (int i = 2; i < Party::Capacity; ++i) party.members->push_back("p" + std::to_string(i));
    EXPECT_TRUE(party.IsFull());
    EXPECT_EQ(Party::Empty.master(), "");
    EXPECT_FALSE(Party::Empty.Contains(""));
}
