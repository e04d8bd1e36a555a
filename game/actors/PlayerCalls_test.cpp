/*
 * Exercises player and entity networking through running scenes, and checks call ids and argument
 * bytes directly. In the scene tests a player is joined or an entity spawned, its server-side
 * instance is changed or called, and Until waits for the effect to show in a client's own copy,
 * fetched by network id. Other tests hand-build messages, to reach the paths that reject wrong
 * senders, broken bytes or the wrong side. The call registry and Player::localPlayer are static,
 * so they are shared by all scenes in the process, and calls have to be registered before an id
 * can be looked up.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkWriter.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/testing/actors/NetWorld.h"
#include "game/testing/actors/RecordingAnimationController.h"
#include "game/testing/actors/RecordingSystemMessage.h"

namespace {

using engine::net::RemoteCallRegistry;

// Every remote call of the player, by name; the features register the most
// of them with their actions, but their wire ids are fixed now.
const std::vector<std::string> kPlayerCalls = {"CmdUseSkill",
                                               "CmdUpgradeSkill",
                                               "CmdAdvanceSkill",
                                               "CmdAdvanceSkillReset",
                                               "CmdIncreaseStrengths",
                                               "CmdIncreaseDexteritys",
                                               "CmdIncreaseIntelligences",
                                               "CmdIncreaseStrength",
                                               "CmdIncreaseDexterity",
                                               "CmdIncreaseIntelligence",
                                               "CmdIncreaseTanker",
                                               "CmdIncreaseDPS",
                                               "CmdIncreaseHealer",
                                               "CmdAdvance",
                                               "CmdReinCarn",
                                               "CmdMacroAttackSend",
                                               "CmdKeepAliveReset",
                                               "CmdEffectOnOff",
                                               "CmdRespawn",
                                               "CmdCancelAction",
                                               "CmdSetTarget",
                                               "CmdClearTarget",
                                               "TargetShowTextState",
                                               "TargetFollowRequest",
                                               "TargetEffectLevelUp",
                                               "TargetMacroAttack",
                                               "CmdDropItemFromInventory",
                                               "CmdDropItemFromEquipment",
                                               "CmdItemPickup",
                                               "CmdTakeLootGold",
                                               "CmdTakeLootItem",
                                               "CmdSwapInventoryTrash",
                                               "CmdSwapTrashInventory",
                                               "CmdSwapInventoryInventory",
                                               "CmdInventorySplit",
                                               "CmdEnchantStatItem",
                                               "CmdInventorySells",
                                               "CmdInventorySorting",
                                               "CmdInventoryDivision",
                                               "CmdInventoryMerge",
                                               "CmdUseInventoryItem",
                                               "CmdSwapInventoryEquip",
                                               "CmdNpcBuyItem",
                                               "CmdNpcPedlarBuyItem",
                                               "CmdNpcSellItem",
                                               "CmdCraft",
                                               "CmdEnterCoupon",
                                               "CmdUnlockItem",
                                               "CmdSetLootTarget",
                                               "RpcUsedItem",
                                               "CmdSendPublicMessage",
                                               "CmdSendIndividualMessage",
                                               "CmdGuildTeleport",
                                               "CmdPartyFollow",
                                               "CmdPartyPosition",
                                               "CmdGuildInviteTarget",
                                               "CmdGuildInviteAccept",
                                               "CmdGuildInviteDecline",
                                               "CmdGuildKick",
                                               "CmdGuildPromote",
                                               "CmdGuildDemote",
                                               "CmdSetGuildNotice",
                                               "CmdTerminateGuild",
                                               "CmdCreateGuild",
                                               "CmdLeaveGuild",
                                               "CmdPartyInvite",
                                               "CmdPartyInviteAccept",
                                               "CmdPartyInviteDecline",
                                               "CmdPartyKick",
                                               "CmdPartyLeave",
                                               "CmdPartyDismiss",
                                               "CmdPartySetExperienceShare",
                                               "CmdPartySetGoldShare",
                                               "CmdPartySetItemShare",
                                               "TargetPartyPosition",
                                               "CmdTradeRequestSend",
                                               "CmdTradeRequestAccept",
                                               "CmdTradeRequestDecline",
                                               "CmdTradeCancel",
                                               "CmdTradeOfferLock",
                                               "CmdTradeOfferGold",
                                               "CmdTradeOfferItem",
                                               "CmdTradeOfferItemClear",
                                               "CmdTradeOfferAccept",
                                               "CmdQuestFollow",
                                               "CmdAcceptQuest",
                                               "CmdCompleteQuest",
                                               "CmdCancleQuest",
                                               "CmdNpcTeleport",
                                               "CmdPetSetAutoAttack",
                                               "CmdPetSetDefendOwner",
                                               "CmdPetUnsummon",
                                               "CmdNpcReviveSummonable",
                                               "CmdNPCTalkBuff",
                                               "CmdSetNPCTarget",
                                               "TargetNPCUserBoardMsgSet",
                                               "CmdPVPMatchingOnOff",
                                               "TargetPVPLandEffect",
                                               "Cmd_AuctionHouse_BrowseRequestSearch",
                                               "Cmd_AuctionHouse_RequestMyBids",
                                               "Cmd_AuctionHouse_PostItem",
                                               "Cmd_AuctionHouse_RequestBySeller",
                                               "Cmd_AuctionHouse_Bid",
                                               "Cmd_AuctionHouse_Buyout",
                                               "Cmd_AuctionHouse_CancelAuction",
                                               "Cmd_AuctionHouse_GetClaims",
                                               "Cmd_AuctionHouse_Claim",
                                               "CmdSwapInventoryWarehouse",
                                               "CmdSwapWarehouseInventory",
                                               "CmdDepositGold",
                                               "CmdWithdrawGold",
                                               "Cmd_VOK_UpgradePlayerWarehouse",
                                               "Target_AuctionHouse_BrowseResults",
                                               "Target_AuctionHouse_BidsResults",
                                               "Target_AuctionHouse_AuctionsResults",
                                               "Target_AuctionHouse_ClaimResults",
                                               "Target_AuctionHouse_BidBuyoutMessage",
                                               "Cmd_VOK_OnInteractServer",
                                               "Cmd_VOK_WarpTravelroute",
                                               "CmdTileDamageHp",
                                               "CmdTileDamageMana",
                                               "CmdTileTakeGold",
                                               "CmdTileTakeGoldTP",
                                               "RpcShowPlayer",
                                               "Target_VOK_MinimapSceneText",
                                               "Target_VOK_ShowPrompt",
                                               "Target_VOK_ShowPopup",
                                               "Target_VOK_ShowDailyRewardsUI",
                                               "Target_VOK_ShowReturnRewardsUI",
                                               "CmdShowInfo",
                                               "CmdShowOnline",
                                               "CmdSearchOnline",
                                               "CmdSelected",
                                               "CmdSendStaffMessage",
                                               "CmdMsgAdd",
                                               "CmdMsgKill",
                                               "CmdMsgGoTo",
                                               "CmdMsgFetch",
                                               "CmdMsgGold",
                                               "CmdMsgCoins",
                                               "CmdMsgExp",
                                               "CmdMsgStrength",
                                               "CmdMsgIntelligence",
                                               "CmdMsgHide",
                                               "CmdMsgFreeze",
                                               "CmdMute",
                                               "CmdMsgMute",
                                               "CmdMsgUnmute",
                                               "CmdMsgChangeAccess",
                                               "CmdMsgChangePassword",
                                               "CmdMsgSave",
                                               "TargetShowInfo",
                                               "TargetShowOnline",
                                               "TargetSelectedAccount",
                                               "TargetSelectedAccess",
                                               "TargetSelectedClass",
                                               "TargetSelectedCoins",
                                               "TargetSelectedLevel",
                                               "TargetSelectedGold",
                                               "TargetSelectedHealth",
                                               "TargetSelectedHealthMax",
                                               "TargetSelectedMana",
                                               "TargetSelectedManaMax",
                                               "TargetSelectedStrength",
                                               "TargetSelectedIntelligence",
                                               "TargetSelectedInvisible",
                                               "TargetSelectedFrozen",
                                               "TargetSelectedMuted",
                                               "CmdCreateObject",
                                               "CmdSendNavMeshMessage",
                                               "CmdEntityRotateX",
                                               "CmdEntityRotateY",
                                               "CmdEntityRotateZ",
                                               "CmdEntityPositionY",
                                               "CmdEntityDelete",
                                               "CmdEntityKill",
                                               "CmdMsgDeleteMonsters",
                                               "CmdMsgDeleteNpcs",
                                               "CmdMsgDeleteEnvironments",
                                               "CmdMsgDeleteItems",
                                               "RpcRotate",
                                               "RpcPosition"};

// Ids are computed from the class and call name, so two unrelated names could land on the same
// 32-bit value. The test collects the ids of several classes in one map, because the registry
// looks a call up by id alone and a clash between classes would be as harmful as one within
// Player.
TEST(PlayerCalls, NoWireIdsCollideAndASecondReceiverOfAnIdIsRefused) {
    // The literal count guards the list itself: dropping or adding a name fails here until the
    // number, repeated in the total further down, is changed with it.
    ASSERT_EQ(kPlayerCalls.size(), 182u);
    std::map<int32_t, std::string> ids;
    auto add = [&](const std::string& className, const std::string& call) {
        int32_t id = RemoteCallRegistry::CallId(className, call);
        // emplace leaves an existing entry untouched and returns its iterator, so on a clash
        // it->second names the call that took the id first. A name listed twice yields the same id
        // and is reported the same way. EXPECT rather than ASSERT lets the loop go on and report
        // every clash in one run.
        auto [it, inserted] = ids.emplace(id, className + "." + call);
        EXPECT_TRUE(inserted) << className << "." << call << " collides with " << it->second;
    };
    for (const std::string& call : kPlayerCalls) add("Player", call);
    for (const std::string& call : Entity::CallNames()) add("Entity", call);
    add("NetworkNavMeshAgent2D", "RpcWarped");
    add("NetworkNavMeshAgentRubberbanding2D", "CmdMoved");
    add("NetworkNavMeshAgentRubberbanding2D", "TargetResetMovement");
    // 182 player calls, 14 entity calls and 3 movement calls make 199 distinct ids. A clash would
    // leave the map smaller than the number of adds.
    EXPECT_EQ(ids.size(), 182u + 14u + 3u);
    // Pins one id to its exact value. A change to the id computation could keep all ids distinct
    // and still shift them, which the uniqueness check would not notice, and peers using the old
    // ids would no longer be understood.
    EXPECT_EQ(RemoteCallRegistry::CallId("Player", "CmdUseSkill"), 1692993333);

    // What this subsystem registers is there under its id.
    Entity::RegisterCalls();
    // Registration has to come before both the lookups and the clash below: Find needs the
    // entries, and RegisterRaw can only refuse an id that is already taken.
    Player::RegisterCalls();
    for (const std::string& call : Player::CallNames()) {
        // ASSERT guards the dereference after it. Comparing the name as well shows that the id
        // leads to this very call and not merely to some entry.
        const auto* found = RemoteCallRegistry::Find(RemoteCallRegistry::CallId("Player", call));
        ASSERT_NE(found, nullptr) << call;
        EXPECT_EQ(found->callName, call);
    }
    // The clash borrows the id of a registered call under another class and call name, so the
    // refusal must rest on the id and not on equal names.
    engine::net::RemoteCall clash;
    clash.id = RemoteCallRegistry::CallId("Player", "CmdEffectOnOff");
    clash.className = "Other";
    clash.callName = "CmdSomething";
    EXPECT_ANY_THROW(RemoteCallRegistry::RegisterRaw(clash));
}

// Googletest builds a new fixture for each test, so every test starts with its own server scene
// and two separate clients, a and b, with no players joined.
class PlayerNet : public ::testing::Test {
public:
    NetWorld w;
};

// Covers replication to the owner and to a mere observer alike: the hero belongs to client a, yet
// both clients must end up with the same plain fields and synced lists.
TEST_F(PlayerNet, BothClientsReceiveThePlayersListsAndFields) {
    TestPlayer& hero = w.Join(w.a, "Hero");
    w.Join(w.b, "Other");
    hero.SetClassName("Archer");
    hero.SetCoins(77);
    hero.SetTradeStatus(TradeStatus::Accepted);
    hero.quests.Add(Quest());
    hero.VOK_playerWarehouse.Add(ItemSlot());
    hero.VOK_travelroutes.Add(VOK_TravelrouteClass{"Harbour"});
    hero.inventory.Add(ItemSlot());
    hero.SetGold(500);
    // Iterates over pointers because an initializer list cannot hold references, and the clients
    // themselves must be used, not copies.
    for (engine::net::NetworkClient* client : {&w.a, &w.b}) {
        // The copy may not exist yet during the first frames, so the condition tests the pointer
        // before reading through it. If the state never arrives, Until returns false and ASSERT
        // ends the test before the copy is dereferenced below.
        ASSERT_TRUE(w.Until([&] {
            TestPlayer* copy = w.Copy<TestPlayer>(*client, hero.NetId());
            // The server start offers six empty trade slots.
            return copy && copy->coins == 77 && copy->tradeOfferItems.Count() == 6;
        }));
        TestPlayer& copy = *w.Copy<TestPlayer>(*client, hero.NetId());
        EXPECT_EQ(copy.className, "Archer");
        EXPECT_EQ(copy.tradeStatus, TradeStatus::Accepted);
        EXPECT_EQ(copy.gold(), 500);
        EXPECT_EQ(copy.quests.Count(), 1u);
        EXPECT_EQ(copy.VOK_playerWarehouse.Count(), 1u);
        // ASSERT on the count, because the next line indexes element 0 and must not run on an
        // empty list.
        ASSERT_EQ(copy.VOK_travelroutes.Count(), 1u);
        EXPECT_EQ(copy.VOK_travelroutes[0].name, "Harbour");
        EXPECT_EQ(copy.inventory.Count(), 1u);
        // Clients tick every entity they hold.
        EXPECT_GT(copy.updateClientCalls, 0);
    }
    // Changes a single element after both clients hold the list. Index 1 must become 4 while index
    // 0 keeps -1, the value of an empty slot, so the change has to be applied at its index and
    // leave the neighbour alone.
    hero.tradeOfferItems.Set(1, 4);
    for (engine::net::NetworkClient* client : {&w.a, &w.b}) {
        ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(*client, hero.NetId())->tradeOfferItems[1] == 4; }));
        EXPECT_EQ(w.Copy<TestPlayer>(*client, hero.NetId())->tradeOfferItems[0], -1);
    }
}

// Each scene keeps its own ActorWorld, while Player::localPlayer is one static pointer for the
// whole process. With two clients in one process the two can differ, so both are checked.
TEST_F(PlayerNet, OnlinePlayersAndTheLocalPlayerPerSide) {
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& other = w.Join(w.b, "Other");
    ASSERT_TRUE(w.Until([&] { return ActorWorld::Of(w.serverScene).onlinePlayers.size() == 2; }));
    EXPECT_EQ(ActorWorld::Of(w.serverScene).onlinePlayers.at("Hero"), &hero);
    EXPECT_EQ(ActorWorld::Of(w.serverScene).onlinePlayers.at("Other"), &other);
    // Client a's local player is a separate object from the server's hero, so they are compared by
    // network id and not by address. The server scene has no local player at all, even with two
    // players online.
    Player* localA = ActorWorld::Of(w.sceneA).localPlayer;
    ASSERT_NE(localA, nullptr);
    EXPECT_EQ(localA->NetId(), hero.NetId());
    EXPECT_EQ(ActorWorld::Of(w.serverScene).localPlayer, nullptr);

    // The server listing both players says nothing about how far client b has come, so its local
    // player needs a wait of its own.
    ASSERT_TRUE(w.Until([&] { return ActorWorld::Of(w.sceneB).localPlayer != nullptr; }));
    // The static pointer holds the player of client b, who joined last, and no longer that of
    // client a.
    EXPECT_EQ(Player::localPlayer, ActorWorld::Of(w.sceneB).localPlayer);

    // Destruction takes the name and, on the owner's side, the local player.
    w.server.Destroy(other.GetGameObject());
    // The destruction has to travel to client b before its scene clears the pointer, hence the
    // wait. The server's name list is then checked for both names, to show that just the destroyed
    // player was taken out.
    ASSERT_TRUE(w.Until([&] { return ActorWorld::Of(w.sceneB).localPlayer == nullptr; }));
    EXPECT_EQ(ActorWorld::Of(w.serverScene).onlinePlayers.count("Other"), 0u);
    EXPECT_EQ(ActorWorld::Of(w.serverScene).onlinePlayers.count("Hero"), 1u);
    // The static pointer becomes null and does not fall back to client a's player, although that
    // one is still present.
    EXPECT_EQ(Player::localPlayer, nullptr);
}

// Ownership is decided by the connection a command arrives on, not by the network id it names:
// client b sends a well-formed command for the hero, which belongs to client a.
TEST_F(PlayerNet, ACommandFromAConnectionThatDoesNotOwnThePlayerIsDroppedAndLogged) {
    TestPlayer& hero = w.Join(w.a, "Hero");
    w.Join(w.b, "Other");
    // The capture has to exist before the message is sent, or the warning could be missed.
    engine::LogCapture log;
    engine::net::CommandMessage forged;
    forged.netId = hero.NetId();
    forged.componentIndex = 0;
    forged.callId = RemoteCallRegistry::CallId("Player", "CmdEffectOnOff");
    // One zero byte is the call's bool argument, false. EffectOnOff is true at this point, so a
    // command that got through would visibly flip it.
    forged.arguments = {0};
    w.b.Send(forged);
    // Waiting for the warning proves that the server has handled the message. Checking the flag
    // without it could pass merely because nothing had arrived yet.
    ASSERT_TRUE(w.Until([&] { return log.ContainsFragment(engine::LogLevel::Warning, "does not own it"); }));
    EXPECT_TRUE(hero.EffectOnOff);

    // The owner's own command is served.
    TestPlayer& mine = *w.Copy<TestPlayer>(w.a, hero.NetId());
    // Runs the same call with the same argument from the owner's copy, which shows that the
    // refusal above came from the sender and not from a call that does nothing.
    mine.CmdEffectOnOff(false);
    ASSERT_TRUE(w.Until([&] { return !hero.EffectOnOff; }));
}

// A target call goes to the owner's client alone. Each client scene gets its own recorder, so a
// popup on the wrong side would be seen.
TEST_F(PlayerNet, TheTextStateReachesOnlyTheOwnersClientThroughItsMessages) {
    TestPlayer& hero = w.Join(w.a, "Hero");
    w.Join(w.b, "Other");
    auto& shownA = w.sceneA.CreateObject("Messages").AddComponent<RecordingSystemMessage>();
    auto& shownB = w.sceneB.CreateObject("Messages").AddComponent<RecordingSystemMessage>();
    // Client b must already hold a copy of the hero. Otherwise its empty popup list would prove
    // nothing, since it would have had no object to deliver the call to.
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestPlayer>(w.b, hero.NetId()) != nullptr; }));
    // The text is outside ASCII, so the comparison below also checks that multi-byte characters
    // cross the wire unchanged.
    hero.TargetShowTextState("스탯이 리셋됩니다.");
    ASSERT_TRUE(w.Until([&] { return !shownA.popups.empty(); }));
    EXPECT_EQ(shownA.popups[0].message, "스탯이 리셋됩니다.");
    EXPECT_EQ(shownA.popups[0].color, engine::render::Color::White());
    // An absence cannot be waited for with a condition, so twenty further frames give a duplicate
    // for client a or a stray delivery to client b time to turn up.
    for (int i = 0; i < 20; ++i) w.Frame();
    EXPECT_EQ(shownA.popups.size(), 1u);
    EXPECT_TRUE(shownB.popups.empty());
}

// Hands a command to the receiving side of a pure client, where no server is active. The call must
// end in an error that names it, with the client's copy left as it was.
TEST_F(PlayerNet, ACommandWhereNoServerIsActiveIsLoggedAndChangesNothing) {
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& copy = *w.Copy<TestPlayer>(w.a, hero.NetId());
    engine::LogCapture log;
    engine::net::CommandMessage command;
    command.netId = hero.NetId();
    command.callId = RemoteCallRegistry::CallId("Player", "CmdEffectOnOff");
    command.arguments = {0};
    engine::net::NetworkWriter writer;
    engine::net::WriteMessage(writer, command);
    // The bytes go straight into the client's handler and not through a connection, so the result
    // is there when the call returns and needs no Until.
    w.a.HandleMessage(writer.Data());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Command CmdEffectOnOff called on client."));
    EXPECT_TRUE(copy.EffectOnOff);
}

// Arguments that run out while being read cost the sending connection its place on the server, but
// must not disturb the others.
TEST_F(PlayerNet, ABrokenCommandDropsOnlyItsSender) {
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& other = w.Join(w.b, "Other");
    engine::net::CommandMessage truncated;
    // Client b addresses its own player and the right component, so the ownership check passes and
    // the failure comes from reading the arguments.
    truncated.netId = other.NetId();
    truncated.componentIndex = other.ComponentIndex();
    truncated.callId = RemoteCallRegistry::CallId("Player", "CmdUseSkill");
    truncated.arguments = {2};  // the index without the direction
    w.b.Send(truncated);
    // Two connections were open, so a count of one means that a single client was dropped. The
    // owner command sent by client a afterwards shows that the one left is still the working one.
    ASSERT_TRUE(w.Until([&] { return w.server.Connections().size() == 1; }));
    // The other client is served on.
    TestPlayer& mine = *w.Copy<TestPlayer>(w.a, hero.NetId());
    mine.CmdEffectOnOff(false);
    ASSERT_TRUE(w.Until([&] { return !hero.EffectOnOff; }));
}

// On a client the hook runs for each received value, not just for a changed one, so code in the
// hook cannot take a call as proof of a change.
TEST_F(PlayerNet, AReceivedPlayerCountPassesTheHookEvenWhenUnchanged) {
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestPlayer& copy = *w.Copy<TestPlayer>(w.a, hero.NetId());
    // Joining may already have passed a count through the hook, so the record is emptied to make
    // the expected lists exact.
    copy.propertyChanges.clear();
    hero.SetNumPlayers(3);
    ASSERT_TRUE(w.Until([&] { return copy._numPlayers == 3; }));
    EXPECT_EQ(copy.propertyChanges, std::vector<int32_t>{3});
    // A delta that carries the same count again.
    hero.SetDirtyBit(Player::NumPlayersBit);
    ASSERT_TRUE(w.Until([&] { return copy.propertyChanges.size() == 2; }));
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments. The single-element list above needs none.
    EXPECT_EQ(copy.propertyChanges, (std::vector<int32_t>{3, 3}));
    // The server's own instance is not a host's: its setter runs no hook.
    EXPECT_TRUE(hero.propertyChanges.empty());
}

// In the host form server and client share one process and one scene object, so a player is server
// and client at once, unlike in the two-client fixture.
class PlayerHost : public ::testing::Test {
public:
    NetWorld w{NetWorld::Form::Host};
};

// On a host the command has no network to cross: its effect must be visible on the very next line,
// with no frames run in between. The setter, which runs no hook on a plain server, does run it
// here.
TEST_F(PlayerHost, TheHostsOwnCommandRunsAtOnceAndTheCountSetterRunsTheHookOnce) {
    TestPlayer& hero = w.Join(w.a, "Host");
    ASSERT_TRUE(hero.IsServer());
    ASSERT_TRUE(hero.IsClient());
    engine::LogCapture log;
    hero.CmdEffectOnOff(false);
    EXPECT_FALSE(hero.EffectOnOff);
    hero.CmdEffectOnOff(true);
    EXPECT_TRUE(hero.EffectOnOff);
    // An empty log shows that neither command was taken for one from a wrong sender or for one
    // called without a server.
    EXPECT_EQ(log.Size(), 0u);

    hero.propertyChanges.clear();
    // Makes the hook itself set the count to 9 while the outer set of 4 is in progress. Without a
    // guard against re-entry the hook would run again and record the 9 as well.
    hero.setFromHook = 9;
    hero.SetNumPlayers(4);
    // The hook's own set does not run it again.
    EXPECT_EQ(hero.propertyChanges, std::vector<int32_t>{4});
    // The outer value wins: the nested 9 is overwritten, because the setter stores its own 4 after
    // the hook has returned.
    EXPECT_EQ(hero._numPlayers, 4);
    // Turns the nested set off again, so that the next call tests an unchanged value alone.
    // Setting 4 over 4 still runs the hook, hence the second 4 in the list.
    hero.setFromHook = -1;
    hero.SetNumPlayers(4);
    EXPECT_EQ(hero.propertyChanges, (std::vector<int32_t>{4, 4}));
}

}  // namespace

namespace {

// A state delta for component 0 of an object, as the server frames it.
std::vector<uint8_t> StateMessage(uint32_t netId, const std::vector<uint8_t>& component) {
    engine::net::NetworkWriter payload;
    // The mask comes first and has bit 0 set for component 0, followed by the length of that
    // component's bytes. A two-byte component thus gives the mask 1, the length 2 and then the two
    // bytes.
    payload.WritePackedUInt64(1);
    payload.WritePackedUInt32(static_cast<uint32_t>(component.size()));
    for (uint8_t byte : component) payload.WriteByte(byte);
    engine::net::EntityStateMessage message;
    message.netId = netId;
    message.payload.assign(payload.Data().begin(), payload.Data().end());
    engine::net::NetworkWriter writer;
    engine::net::WriteMessage(writer, message);
    // Copies the bytes out, because the writer that holds them ends with this function.
    return std::vector<uint8_t>(writer.Data().begin(), writer.Data().end());
}

// Both payloads are framed correctly and break inside the component, one at a list count and one
// at a missing field. The client must log each, keep its connection and go on applying state.
TEST_F(PlayerNet, ABrokenEntityStateIsRefusedAndLoggedAndLaterStateStillApplies) {
    w.Join(w.a, "Hero");
    TestEntity& goblin = w.SpawnActor("Goblin", {5, 5});
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestEntity>(w.a, goblin.NetId()) != nullptr; }));
    TestEntity& copy = *w.Copy<TestEntity>(w.a, goblin.NetId());

    engine::net::NetworkWriter huge;  // a skills delta claiming a million changes
    // The first number read is the change count of the skills list. Nothing follows it, so the
    // reader must fail without growing the list toward the claimed size.
    huge.WritePackedUInt64(1000000);
    engine::net::NetworkWriter shortHealth;  // no list changes, the health bit, no health
    // Four zero counts carry the reader past the lists, and the mask then announces a health value
    // that is not there.
    for (int list = 0; list < 4; ++list) shortHealth.WritePackedUInt64(0);
    shortHealth.WritePackedUInt64(Entity::HealthBit);
    for (const engine::net::NetworkWriter* broken : {&huge, &shortHealth}) {
        // A new capture in each round means that the second payload has to log its own error and
        // cannot pass on the first one's.
        engine::LogCapture log;
        // The inner braces hold an iterator pair, so they build a vector from the writer's whole
        // byte range and not a list of two elements.
        w.a.HandleMessage(StateMessage(goblin.NetId(), {broken->Data().begin(), broken->Data().end()}));
        EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "is broken"));
        EXPECT_EQ(copy.skills.Count(), 0u);
        // A client stays connected after a broken state message, whereas the server drops a client
        // for a broken command.
        EXPECT_TRUE(w.a.IsConnected());
    }
    // A sound update sent afterwards must reach the same copy, so neither the object nor the
    // connection may be left in a half-read state.
    goblin.SetGold(12);
    ASSERT_TRUE(w.Until([&] { return copy.gold() == 12; }));
}

}  // namespace

namespace {

// The same question gets different answers by type: a player checks the id against what its client
// observes, while a plain entity says yes even to an id that the player rejects.
TEST_F(PlayerNet, APlayerSeesOnlyWhatItsClientObserves) {
    TestPlayer& hero = w.Join(w.a, "Hero");
    TestEntity& goblin = w.SpawnActor("Goblin", {5, 5});
    // Waits until client a holds the goblin, so that the hero's check is made once it is being
    // observed.
    ASSERT_TRUE(w.Until([&] { return w.Copy<TestEntity>(w.a, goblin.NetId()) != nullptr; }));
    EXPECT_TRUE(hero.IsVisualObject(goblin.NetId()));
    EXPECT_FALSE(hero.IsVisualObject(goblin.NetId() + 100));
    EXPECT_TRUE(goblin.IsVisualObject(goblin.NetId() + 100));
}

}  // namespace

namespace {

// Every instance initializes its animation controller, but the fade-in follows on client instances
// alone. Comparing the complete call list also fixes the order and rules out a second start.
TEST_F(PlayerNet, ClientInstancesFadeInAndTheServersDoesNot) {
    w.Join(w.a, "Hero");
    w.Join(w.b, "Other");
    TestEntity& goblin = w.SpawnActor("Goblin", {5, 5});
    for (engine::net::NetworkClient* client : {&w.a, &w.b})
        ASSERT_TRUE(w.Until([&] { return w.Copy<TestEntity>(*client, goblin.NetId()) != nullptr; }));
    auto calls = [](Entity& e) { return e.GetGameObject().GetComponent<RecordingAnimationController>()->calls; };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(calls(goblin), Calls{"Initialize"});
    for (engine::net::NetworkClient* client : {&w.a, &w.b})
        EXPECT_EQ(calls(*w.Copy<TestEntity>(*client, goblin.NetId())), (Calls{"Initialize", "StartFadeInAnimation"}));
}

// On a host the goblin is a single object for both sides. It counts as the server's, so it must
// not fade in even after it has become a client object too.
TEST_F(PlayerHost, TheHostsSharedObjectIsTheServersAndDoesNotFadeIn) {
    w.Join(w.a, "Host");
    TestEntity& goblin = w.SpawnActor("Goblin", {5, 5});
    // The object turns into a client object after it was spawned on the server. Checking earlier
    // could pass before the client side had any chance to start the fade.
    ASSERT_TRUE(w.Until([&] { return goblin.IsClient(); }));
    EXPECT_EQ(goblin.GetGameObject().GetComponent<RecordingAnimationController>()->calls,
              std::vector<std::string>{"Initialize"});
}

}  // namespace

namespace {

// Calls the receiving method directly, without a network, in a scene that has no message component
// at first.
TEST(PlayerMessages, AMissingMessageSingletonIsLoggedOnceAndNothingIsShown) {
    engine::testing::SteppedScene world;
    TestPlayer& player = TestPlayer::Create(world.scene);
    engine::LogCapture log;
    player.OnTargetShowTextState("one");
    player.OnTargetShowTextState("two");
    // Two failed calls leave one warning, so repeated messages do not flood the log.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "UISystemMessage is Null"), 1u);
    // The component is added after the failures and must still be found, so a failed lookup may
    // not be remembered. Just "three" is shown: the earlier texts are lost, not queued.
    auto& shown = world.scene.CreateObject("Messages").AddComponent<RecordingSystemMessage>();
    player.OnTargetShowTextState("three");
    ASSERT_EQ(shown.popups.size(), 1u);
    EXPECT_EQ(shown.popups[0].message, "three");
}

}  // namespace

namespace {

// Compares exact bytes, because a reader takes arguments by position and has no names or types to
// notice a changed order or width.
TEST(EntityCalls, ArgumentsTravelInParameterOrderWithADamageTypeByte) {
    Entity::RegisterCalls();
    // The name serves only as the failure message, which is why it can carry a remark as well.
    struct Case {
        const char* name;
        std::function<void(engine::net::NetworkWriter&)> write;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"TargetOnDamageReceived",
         [](engine::net::NetworkWriter& w) {
             // The null identity is 0. "Hit" is its length plus one in two bytes, low byte first
             // (4, 0), then the letters. Signed integers are zigzag coded, so 10 becomes 20, -3
             // becomes 5, 5 becomes 10 and 2 becomes 4. The damage types between them are single
             // plain bytes, 2 for Crit and 0 for Normal.
             RemoteCallRegistry::WriteArguments<&Entity::OnTargetOnDamageReceived>(
                 w, static_cast<engine::net::NetworkIdentity*>(nullptr), std::string("Hit"), 10, -3, DamageType::Crit,
                 DamageType::Normal, 5, 2);
         },
         {0, 4, 0, 'H', 'i', 't', 20, 5, 2, 0, 10, 4}},
        {"RpcSkillWarp",
         [](engine::net::NetworkWriter& w) {
             // After the null identity come two raw little-endian floats, x before y: 1.0 is
             // 0x3F800000 and -2.0 is 0xC0000000. They are not packed, so the vector takes eight
             // bytes whatever its values.
             RemoteCallRegistry::WriteArguments<&Entity::OnRpcSkillWarp>(
                 w, static_cast<engine::net::NetworkIdentity*>(nullptr), engine::Vector2(1.0f, -2.0f));
         },
         {0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
        {"Target_VOK_Jukebox: the connection is not on the wire",
         [](engine::net::NetworkWriter& w) { RemoteCallRegistry::WriteArguments<&Entity::OnTarget_VOK_Jukebox>(w); },
         {}},
    };
    for (const Case& c : cases) {
        // Each case gets a new writer, so its bytes start at the beginning and do not follow those
        // of the case before.
        engine::net::NetworkWriter writer;
        c.write(writer);
        EXPECT_EQ(std::vector<uint8_t>(writer.Data().begin(), writer.Data().end()), c.expected) << c.name;
    }
}

}  // namespace
