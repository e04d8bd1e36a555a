/*
 * Checks the party and guild tables both directly and through the hooks that Install sets on a
 * world. The first two tests build a PartySystem or GuildSystem over the fixture's world, call it,
 * and compare the stored record with the copies held by online players. The last test makes no
 * leave or offline call of its own: it destroys a player and expects the departure to reach the
 * installed tables. Players without a spawned object stand for offline members, who are stored in
 * the tables but receive nothing.
 */
#include "game/features/FeatureTables.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/actors/ActorWorld.h"
#include "game/testing/actors/CombatWorld.h"

namespace {

// A server world with four online players, A to D; other names are offline.
class FeatureTablesWorld : public CombatWorld {
protected:
    // The base set-up must come first because it prepares the world that Spawn uses. The closing
    // step lets the new players start before a test looks them up as online.
    void SetUp() override {
        CombatWorld::SetUp();
        for (const char* name : {"A", "B", "C", "D"}) online[name] = &Spawn<TestPlayer>(name, {0, 0});
        world.Step();
    }

    // Despite its name this returns the scene's ActorWorld, from which the tables are built.
    ActorWorld& tables() { return ActorWorld::Of(world.scene); }

    std::map<std::string, TestPlayer*> online;
};

// Each case runs its steps on a new PartySystem, then checks the stored party, the copy each
// online member holds, and the empty record of those outside. A change that is stored but not
// sent, or sent but not stored, therefore fails.
TEST_F(FeatureTablesWorld, EveryPartyChangeReachesTheOnlineMembersAndFailedChecksChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(PartySystem&)> steps;
        std::vector<std::string> members;              // of the checked party afterwards; empty: it is gone
        std::vector<std::string> outside;              // online players who hold the empty record
        std::array<bool, 3> shares{true, true, true};  // experience, gold, item
        // A new PartySystem numbers its first party 1, which is why the steps can name the party
        // without asking for its id.
        int32_t partyId = 1;
    };
    const std::vector<Case> cases = {
        {"formed", [](PartySystem& p) { p.FormParty("A", "B"); }, {"A", "B"}, {"C", "D"}},
        {"a third joins",
         [](PartySystem& p) {
             p.FormParty("A", "B");
             p.AddToParty(1, "C");
         },
         {"A", "B", "C"},
         {"D"}},
        {"a member leaves and the others keep their order",
         [](PartySystem& p) {
             p.FormParty("A", "B");
             p.AddToParty(1, "C");
             p.AddToParty(1, "D");
             p.LeaveParty(1, "B");
         },
         {"A", "C", "D"},
         {"B"}},
        {"the last but one leaves",
         [](PartySystem& p) {
             // One member alone is no party: when B leaves, the party is removed and A, who did
             // not leave, gets the empty record as well.
             p.FormParty("A", "B");
             p.LeaveParty(1, "B");
         },
         {},
         {"A", "B", "C", "D"}},
        {"the master cannot leave, a member cannot dismiss",
         [](PartySystem& p) {
             p.FormParty("A", "B");
             p.AddToParty(1, "C");
             // All three calls must be ignored: A is the master, B is not the master, and D is no
             // member. The party therefore keeps A, B and C.
             p.LeaveParty(1, "A");
             p.DismissParty(1, "B");
             p.LeaveParty(1, "D");
         },
         {"A", "B", "C"},
         {"D"}},
        {"the master dismisses",
         [](PartySystem& p) {
             p.FormParty("A", "B");
             p.AddToParty(1, "C");
             p.DismissParty(1, "A");
         },
         {},
         {"A", "B", "C", "D"}},
        {"kicks of oneself, by a member and of a stranger are ignored",
         [](PartySystem& p) {
             p.FormParty("A", "B");
             p.AddToParty(1, "C");
             // The three refusals differ: the master names itself, B is not the master, and D is
             // not in the party.
             p.KickFromParty(1, "A", "A");
             p.KickFromParty(1, "B", "C");
             p.KickFromParty(1, "A", "D");
         },
         {"A", "B", "C"},
         {"D"}},
        {"the master kicks",
         [](PartySystem& p) {
             p.FormParty("A", "B");
             p.AddToParty(1, "C");
             p.KickFromParty(1, "A", "C");
         },
         {"A", "B"},
         {"C", "D"}},
        {"a full party takes nobody, offline members get nothing",
         [](PartySystem& p) {
             p.FormParty("A", "Ghost1");
             // A and Ghost1 take two places, so counting from 2 fills the party exactly. The
             // expected list ends at Ghost7, which corresponds to a capacity of 8.
             for (int i = 2; i < Party::Capacity; ++i) p.AddToParty(1, "Ghost" + std::to_string(i));
             // B has to be tried before Ghost3 leaves, while no place is free.
             p.AddToParty(1, "B");
             p.LeaveParty(1, "Ghost3");
         },
         {"A", "Ghost1", "Ghost2", "Ghost4", "Ghost5", "Ghost6", "Ghost7"},
         {"B", "C", "D"}},
        {"only the master switches sharing",
         [](PartySystem& p) {
             p.FormParty("A", "B");
             p.SetPartyExperienceShare(1, "A", false);
             p.SetPartyItemShare(1, "A", false);
             // B's calls ask for the opposite of the current values, so an accepted one would
             // show. Gold stays true and item stays false as A set it, giving false, true, false.
             p.SetPartyGoldShare(1, "B", false);
             p.SetPartyItemShare(1, "B", true);
         },
         {"A", "B"},
         {"C", "D"},
         {false, true, false}},
        {"an unknown party changes nothing",
         [](PartySystem& p) {
             // No party has been formed, so every call names a missing id and must not create an
             // entry for it.
             p.AddToParty(7, "C");
             p.LeaveParty(7, "C");
             p.KickFromParty(7, "A", "C");
             p.DismissParty(7, "A");
             p.SetPartyGoldShare(7, "A", false);
         },
         {},
         {"A", "B", "C", "D"},
         {},
         7},
        {"ids are not reused",
         [](PartySystem& p) {
             // The dismissal frees id 1, yet the next party must get 2, so a late call for the old
             // party cannot hit the new one.
             p.FormParty("A", "B");
             p.DismissParty(1, "A");
             p.FormParty("C", "D");
         },
         {"C", "D"},
         {"A", "B"},
         {true, true, true},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The players outlive each case, so the record left by the previous one is cleared first.
        for (auto& [name, player] : online) player->SetParty(Party::Empty);
        PartySystem parties(tables());
        c.steps(parties);
        if (c.members.empty()) {
            EXPECT_FALSE(parties.PartyExists(c.partyId));
            EXPECT_TRUE(parties.parties.empty());
        } else {
            ASSERT_TRUE(parties.PartyExists(c.partyId));
            // One entry is expected even where two parties were formed, since the dismissed one
            // must be gone.
            EXPECT_EQ(parties.parties.size(), 1u);
            const Party& party = parties.parties.at(c.partyId);
            EXPECT_EQ(party.partyId, c.partyId);
            EXPECT_EQ(party.members, c.members);
            EXPECT_EQ((std::array<bool, 3>{party.shareExperience, party.shareGold, party.shareItem}), c.shares);
            for (const std::string& member : c.members) {
                // Ghost names have no player, and online[member] would insert a null pointer for
                // them.
                if (online.count(member)) {
                    EXPECT_EQ(online[member]->party, party) << member;
                }
            }
        }
        for (const std::string& name : c.outside) EXPECT_EQ(online[name]->party, Party::Empty) << name;
    }
}

TEST_F(FeatureTablesWorld, AMembersPresenceAndLevelReachEveryOnlineMemberOfAnActiveGuild) {
    GuildSystem guilds(tables());
    Guild sky("Sky", "A", 10);
    sky.members->push_back(GuildMember{"B", 5, false, GuildRank::Vice});
    sky.members->push_back(GuildMember{"Ghost", 3, false, GuildRank::Member});
    guilds.guilds["Sky"] = sky;
    // An unknown guild and a non-member are both ignored: no entry for Nope is created, Sky stays
    // as it was, and no player is sent a guild.
    guilds.SetGuildOnline("Nope", "B", 6, true);
    guilds.SetGuildOnline("Sky", "C", 6, true);
    EXPECT_EQ(guilds.guilds.size(), 1u);
    EXPECT_EQ(guilds.guilds.at("Sky"), sky);
    for (auto& [name, player] : online) EXPECT_EQ(player->guild, Guild::Empty) << name;

    guilds.SetGuildOnline("Sky", "B", 6, true);
    // A is marked offline in the guild but is still among the world's online players, and that is
    // what decides who gets the broadcast. A therefore receives this change too.
    guilds.SetGuildOnline("Sky", "A", 11, false);
    Guild expected = sky;
    (*expected.members)[0].online = false;
    (*expected.members)[0].level = 11;
    (*expected.members)[1].online = true;
    (*expected.members)[1].level = 6;
    EXPECT_EQ(guilds.guilds.at("Sky"), expected);
    EXPECT_EQ(online["A"]->guild, expected);
    EXPECT_EQ(online["B"]->guild, expected);
    EXPECT_EQ(online["C"]->guild, Guild::Empty);
}

// A player whose party and guild steps are the real ones.
struct RealSteps : TestPlayer {
    // The qualified calls go straight to Player's versions, past any override in TestPlayer.
    void PartyDismiss() override { Player::PartyDismiss(); }
    void PartyLeave() override { Player::PartyLeave(); }
    void SetGuildOnline(bool online) override { Player::SetGuildOnline(online); }
};

// When the master goes, the party is dismissed; when a mate goes, the other two keep it in order.
// In both cases the remaining players must see the leaver, and nobody else, as offline.
TEST_F(FeatureTablesWorld, APlayerLeavingTheWorldLeavesOrDismissesItsPartyAndGoesOfflineInItsGuild) {
    struct Case {
        const char* leaver;
        std::vector<std::string> members;  // of the party afterwards; empty: dismissed
    };
    for (const Case& c : {Case{"Master", {}}, Case{"Mate", {"Master", "Third"}}}) {
        SCOPED_TRACE(c.leaver);
        // Installing again for each case points the same world's hooks at new tables, so party ids
        // start from 1 again.
        std::shared_ptr<FeatureTables> installed = FeatureTables::Install(tables());
        Guild sky("Sky", "Master", 1);
        for (const char* name : {"Mate", "Third"})
            sky.members->push_back(GuildMember{name, 1, false, GuildRank::Member});
        (*sky.members)[0].online = false;
        // The guild must be stored before the step below, because an online report for an unknown
        // guild is dropped.
        installed->guilds.guilds["Sky"] = sky;
        std::map<std::string, RealSteps*> players;
        for (const char* name : {"Master", "Mate", "Third"}) {
            players[name] = &Spawn<RealSteps>(name, {0, 0});
            players[name]->guild = sky;
        }
        world.Step();  // their start puts them online in the guild
        for (const GuildMember& member : *installed->guilds.guilds.at("Sky").members)
            EXPECT_TRUE(member.online) << member.name;
        installed->parties.FormParty("Master", "Mate");
        installed->parties.AddToParty(1, "Third");

        world.scene.Destroy(players[c.leaver]->GetGameObject());
        world.Step();
        // The destroyed player is taken out of the map so that the loops below touch only the
        // remaining two.
        players.erase(c.leaver);
        if (c.members.empty()) {
            EXPECT_FALSE(installed->parties.PartyExists(1));
            for (auto& [name, player] : players) EXPECT_EQ(player->party, Party::Empty) << name;
        } else {
            ASSERT_TRUE(installed->parties.PartyExists(1));
            EXPECT_EQ(installed->parties.parties.at(1).members, c.members);
            for (auto& [name, player] : players) EXPECT_EQ(player->party, installed->parties.parties.at(1)) << name;
        }
        for (auto& [name, player] : players) {
            ASSERT_TRUE(player->guild.members);
            // After Mate leaves, for example, Master and Third must each hold a guild copy with
            // Mate offline and both of themselves online.
            for (const GuildMember& member : *player->guild.members)
                EXPECT_EQ(member.online, member.name != c.leaver) << name << " sees " << member.name;
        }
        // The next case spawns players under the same names, so the remaining ones are removed
        // first.
        for (auto& [name, player] : players) world.scene.Destroy(player->GetGameObject());
        world.Step();
    }
}

}  // namespace
