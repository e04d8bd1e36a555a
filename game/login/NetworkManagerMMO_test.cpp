/*
 * Checks the network manager's login road, first in tests that need no database and then with real
 * clients talking to a server manager in the same process. The road tests log an account in, send
 * lobby messages, enter the world, and compare what the client was shown with the server's lobby,
 * its players and the database rows. Time moves when a test asks for it, through Pass, Frame and
 * clock.Advance, so timer limits can be tested just below and just above. Waits for network or
 * reader threads go through Until, and Settle comes before results that are written in the
 * background are read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/StableHash.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/SceneNavigation.h"
#include "engine/testing/ClosedPort.h"
#include "engine/testing/SteppedScene.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/states/PlayerChat.h"
#include "game/client/services/SelectableCharacter.h"
#include "game/content/Extensions.h"
#include "game/content/ScriptableItem.h"
#include "game/login/AccountAccess.h"
#include "game/login/LobbyWorld.h"
#include "game/login/OwnDatabaseServer.h"
#include "game/login/logoutTools.h"

namespace {

// Compared word for word with the popup after each refused name, so a change to the server's text
// has to be made here too.
constexpr const char* kNameText = "폰트가없어서 영 숫자만 허용됩니다.";
// Expected for an index outside the current list, such as -1 or 2 when two characters are left.
constexpr const char* kIndexText = "invalid character index";

// ---- Without the database

TEST(NetworkManagerMMONames, WholeNamesOfAllowedCharactersOnly) {
    NetworkManagerMMO manager;
    // The first and third names stand on either side of characterNameMaxLength: 16 letters pass
    // and 17 fail. The trailing newline guards against a pattern whose end anchor also matches
    // before a last line break. The full-width letters look like Latin ones but lie outside ASCII,
    // so a Unicode-aware letter test would wrongly accept them.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"abcdefghijklmnop", true},
        {"Hero_01", true},
        {"abcdefghijklmnopq", false},
        {"a b", false},
        {"abc\n", false},
        {std::string("ab\x01", 3), false},
        {"ａｂｃ", false},
        {"a'; DROP TABLE characters;--", false},
        {"a-b", false},
        {"", false},
    };
    for (const auto& [name, allowed] : cases) EXPECT_EQ(manager.IsAllowedCharacterName(name), allowed) << name;
}

TEST(NetworkManagerMMOPlaces, OfTwoEquallyNearStartPositionsTheFirstRegisteredWins) {
    engine::testing::SteppedScene s;
    auto& manager = s.scene.CreateObject("NetworkManager").AddComponent<NetworkManagerMMO>();
    engine::GameObject& left = s.scene.CreateObject("Left");
    engine::GameObject& right = s.scene.CreateObject("Right");
    left.GetTransform().SetPosition({-2, 0, 0});
    // The z of 5 shows that distance is measured in the plane. From (1, 0) the right object is 1
    // away and the left one 3, but with z counted the right one would be about 5.1 away and would
    // lose. From (0, 0) both are 2 away in the plane, and the first registration decides.
    right.GetTransform().SetPosition({2, 0, 5});
    manager.RegisterStartPosition(left);
    manager.RegisterStartPosition(right);
    EXPECT_EQ(&manager.GetNearestStartPosition({0, 0}), &left);
    EXPECT_EQ(&manager.GetNearestStartPosition({1, 0}), &right);
}

TEST(NetworkManagerMMOPort, OnTheInProcessTransportThePortStaysAndTheErrorIsLogged) {
    engine::LogCapture log;
    NetworkManagerMMO manager;
    manager.usesLocalTransport = true;
    manager.port = 7777;
    manager.SetTransportPort(9000);
    EXPECT_EQ(manager.port, 7777);
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Error, "SetPort Fail : transport is "));
    // The same call on the same manager now takes effect, which shows that the transport alone
    // caused the refusal above.
    manager.usesLocalTransport = false;
    manager.SetTransportPort(9000);
    EXPECT_EQ(manager.port, 9000);
}

TEST(NetworkManagerMMOSettings, TheSaltMustBeSixteenCharacters) {
    engine::Settings settings;
    // Declaring comes before Set and ApplySettings, as it gives the table its names and defaults.
    // The first ApplySettings therefore runs on defaults alone and has to accept them, the
    // sixteen-character default salt included.
    NetworkManagerMMO::DeclareSettings(settings);
    NetworkManagerMMO manager;
    manager.ApplySettings(settings);
    EXPECT_EQ(manager.keepAliveSec, 40.0f);
    settings.Set("moveSlack", 2.0);
    manager.ApplySettings(settings);
    EXPECT_EQ(manager.actorSettings.moveSlack, 2.0f);
    // Five characters instead of sixteen. The other values are still good, so the salt is what the
    // exception is about.
    settings.Set("loginSalt", std::string("short"));
    EXPECT_THROW(manager.ApplySettings(settings), engine::SettingsError);
}

TEST(NetworkManagerMMOStart, AClassWhoseMovementTicksAfterItsPlayerIsRefusedByName) {
    LoginContent content;
    content.Prepare();
    engine::net::NetworkIdentity::Register(engine::ComponentRegistry::Global());
    // Template paths are looked up under the shared resource root, so the root must point at the
    // login content before the start loads "Prefabs/...".
    engine::Resources::ResetShared(engine::testing::SourceTree::Path(LoginContent::loginRoot));
    engine::testing::SteppedScene s;
    auto& manager = s.scene.CreateObject("NetworkManager").AddComponent<NetworkManagerMMO>();
    // The acceptable class stands first, so the check has to go past it and name the second one.
    manager.playerTemplates = {"Prefabs/Warrior", "Prefabs/Backwards"};
    // A try block takes the place of EXPECT_THROW because the message is examined too. An
    // exception of another type is not caught here and fails the test.
    try {
        manager.StartServer();
        ADD_FAILURE() << "the start went on";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Prefabs/Backwards"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(manager.IsServerActive());
}

TEST(NetworkManagerMMOStart, AnUnreachableDatabaseStopsTheStartNamingHostAndPort) {
    DatabaseSettings unreachable;
    unreachable.host = "127.0.0.1";
    // A port where nothing listens makes the connection attempt fail, and the one-second timeout
    // limits how long the test can wait for that.
    unreachable.port = engine::testing::ClosedPort();
    unreachable.connectTimeoutSeconds = 1;
    Database::Use(std::make_shared<DatabaseInstance>(unreachable));
    engine::testing::SteppedScene s;
    auto& manager = s.scene.CreateObject("NetworkManager").AddComponent<NetworkManagerMMO>();
    manager.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so this test cannot clash with a server already
    // running on the machine.
    manager.port = 0;
    try {
        manager.StartServer();
        ADD_FAILURE() << "the start went on";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(unreachable.port)), std::string::npos)
            << e.what();
        // The message names the host and port for whoever runs the server, but it must not carry
        // the password into a log.
        EXPECT_EQ(std::string(e.what()).find(unreachable.password), std::string::npos);
    }
    EXPECT_FALSE(manager.IsServerActive());
    // A failed start has to leave nothing behind: no save timer that would run without a database,
    // and no query queue on the instance.
    EXPECT_FALSE(manager.IsScheduled("SavePlayers"));
    EXPECT_EQ(Database::Current().queryQueue(), nullptr);
    // The database in use is process-wide, so it is taken away again before another test can pick
    // up the unreachable one.
    Database::Use(nullptr);
}

// The selection after a list arrives, from the stored preference and the previews.
TEST(NetworkManagerMMOSelection, TheSelectionIsRestoredFromThePreference) {
    LoginContent content;
    content.Prepare();
    engine::net::NetworkIdentity::Register(engine::ComponentRegistry::Global());
    engine::Resources::ResetShared(engine::testing::SourceTree::Path(LoginContent::loginRoot));
    // One case: the preference before the list arrives, the number of previews in the list, and
    // the selection and preference expected afterwards. An empty optional means that the key is
    // absent, which differs from a stored 0.
    struct Row {
        const char* name;
        std::optional<int> stored;
        int characters;
        int selection;
        std::optional<int> storedAfter;
    };
    // A stored 2 with two characters is past the last index, 1, so the selection falls back to 0
    // while the preference stays 2. A stored 0 survives even an empty list, whereas a stored 2
    // becomes -1 there. The preference is written in the last row alone, where nothing was stored
    // and a character exists.
    const std::vector<Row> rows = {
        {"2 stored, two characters: the first", 2, 2, 0, 2},
        {"1 stored, two characters: kept", 1, 2, 1, 1},
        {"2 stored, none: none", 2, 0, -1, 2},
        {"0 stored is kept without a preview", 0, 0, 0, 0},
        {"nothing stored, none: none and nothing stored", std::nullopt, 0, -1, std::nullopt},
        {"nothing stored, one: the first, stored", std::nullopt, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty store in memory, so no row sees the preference of the one
        // before and the machine's real preferences stay untouched.
        engine::Preferences::SetShared(engine::Preferences::InMemory());
        if (row.stored) engine::Preferences::Shared().SetInt(NetworkManagerMMO::SelectionPreference, *row.stored);
        engine::testing::SteppedScene s;
        auto& manager = s.scene.CreateObject("NetworkManager").AddComponent<NetworkManagerMMO>();
        manager.playerTemplates = {"Prefabs/Warrior", "Prefabs/Archer"};
        // Four places, as many as characterLimit allows characters, so a list within the limit has
        // a location for each preview.
        for (int i = 0; i < 4; ++i) manager.selectionLocations.emplace_back(&s.scene.CreateObject("Location"));
        CharactersAvailableMsg list{std::vector<CharacterPreview>{}};
        for (int i = 0; i < row.characters; ++i)
            list.characters->push_back({"Hero" + std::to_string(i), "Warrior", 1, std::vector<ItemSlot>(6)});
        manager.OnCharactersAvailable(list);
        EXPECT_EQ(manager.selection, row.selection);
        EXPECT_EQ(manager.state, NetworkState::Lobby);
        engine::Preferences& p = engine::Preferences::Shared();
        EXPECT_EQ(p.HasKey(NetworkManagerMMO::SelectionPreference), row.storedAfter.has_value());
        if (row.storedAfter) {
            EXPECT_EQ(p.GetInt(NetworkManagerMMO::SelectionPreference), *row.storedAfter);
        }
        // Each preview stands at its location, marked with its index.
        for (int i = 0; i < row.characters; ++i) {
            engine::GameObject* at = manager.selectionLocations[static_cast<size_t>(i)].Get();
            // This has to be an ASSERT: front() on an empty child list in the next check would be
            // undefined behaviour.
            ASSERT_EQ(at->ChildCount(), 1);
            EXPECT_EQ(at->Children().front()->GetComponent<SelectableCharacter>()->index, i);
        }
    }
}

// ---- The login road

class LoginRoad : public LobbyWorld {};

// One login attempt. The text doubles as the expected outcome: empty means that the client must
// reach the lobby, anything else is the first popup it must show before the connection closes.
struct LoginRow {
    const char* name;
    std::string clientVersion;
    // Sets the account up before the login (access value, or a fresh stamp).
    std::function<void(LoginRoad&, const std::string& account)> prepare;
    std::string text;  // "" for success
};

void SetAccess(const std::string& account, int32_t access, int64_t banTime) {
    // The result is dropped, as the call is made for its effect: the account's row has to exist
    // before the UPDATE, which would change nothing on a missing row, and the login would then
    // succeed instead of being refused.
    Database::IsValidAccount(account);
    Database::_ExecuteNonQueryMySql(
        "UPDATE `accounts` SET `banned` = @banned, `banTime` = @banTime WHERE `account` = @a",
        {{"banned", access}, {"banTime", DbDateTime{banTime}}, {"a", account}});
}

TEST_F(LoginRoad, TheLoginCheckAnswersInItsOrder) {
    // Ban and online stamps are taken from the fixture's clock, the one the tests move, so that
    // their age is known exactly whatever the real time is.
    const int64_t now = static_cast<int64_t>(clock.UtcSeconds());
    const std::vector<LoginRow> rows = {
        {"a new account enters the lobby", "1.0.3", nullptr, ""},
        {"the same major version with other minors enters", "1.9.9", nullptr, ""},
        {"another major version", "2.0.3", nullptr, "하단의 업데이트 버튼을 누르시고 새로운 버전을 받으세요."},
        {"no version", "", nullptr, "하단의 업데이트 버튼을 누르시고 새로운 버전을 받으세요."},
        {"banned indefinitely", "1.0.3",
         [now](LoginRoad&, const std::string& a) { SetAccess(a, AccountAccess::kBannedIndefinitely, now); },
         "무기한 사용이 정지된 계정입니다."},
        {"banned for three days", "1.0.3", [now](LoginRoad&, const std::string& a) { SetAccess(a, 3, now); },
         "3일간 사용이 정지된 계정입니다."},
        {"stamped online a minute ago", "1.0.3",
         [now](LoginRoad&, const std::string& a) {
             Database::IsValidAccount(a);
             // A stamp 60 seconds old still counts as online and gives this refusal. The
             // double-login test moves the clock by 181 seconds to get past this check and reach
             // the branch that logs the first player out.
             Database::_ExecuteNonQueryMySql("INSERT INTO `UserOnline` (`UserNo`, `IptTime`) VALUES (@u, @t)",
                                             {{"u", Database::getUserNo(a)}, {"t", DbDateTime{now - 60}}});
         },
         "이미 접속되있는 계정입니다."},
    };
    int n = 0;
    for (const LoginRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new account for each row keeps a ban or an online stamp from leaking into the next
        // case.
        const std::string user = "platformUser" + std::to_string(n++);
        if (row.prepare) row.prepare(*this, AccountOf(user));
        Client& c = Connect(user, row.clientVersion);
        if (row.text.empty()) {
            ASSERT_TRUE(InLobby(c));
            EXPECT_TRUE(c.popup->shown.empty());
            EXPECT_EQ(c.manager->charactersAvailableMsg->characters->size(), 0u);
        } else {
            ASSERT_TRUE(Closed(c));
            ASSERT_FALSE(c.popup->shown.empty());
            // The first popup is the one compared, so a later one caused by the disconnect could
            // not hide the reason.
            EXPECT_EQ(c.popup->shown.front(), row.text);
            EXPECT_EQ(c.manager->state, NetworkState::Offline);
        }
    }
    // Only the two that entered hold a lobby place.
    Settle();
    EXPECT_EQ(server->lobby.size(), 2u);
}

TEST_F(LoginRoad, AnIdentityThatIsNoHashIsRefusedAndLoggedByItsPrefixOnly) {
    engine::LogCapture log;
    RawClient& r = Raw();
    r.client.Send(LoginMsg{"not-a-hash-0123456789", "1.0.3"});
    ASSERT_TRUE(Until([&] { return !r.errors.empty(); }));
    EXPECT_EQ(r.errors.front().text, "인증되지 않은 계정입니다.");
    EXPECT_TRUE(r.errors.front().causesDisconnect);
    // The logged prefix is the first 8 characters of the identity, "not-a-ha". The next check
    // makes sure that the whole text does not appear in a warning.
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "invalid account or password for: not-a-ha ("));
    EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Warning, "not-a-hash-0123456789"));
}

TEST_F(LoginRoad, ARefusedClientThatIgnoresTheFlagIsClosedWithinASecond) {
    RawClient& r = Raw();
    r.client.Send(LoginMsg{AccountOf("stubborn"), "9.0"});
    ASSERT_TRUE(Until([&] { return !r.errors.empty(); }));
    // Ten frames of 0.1 make up the one second of errorCloseDelay. The raw client does not act on
    // causesDisconnect, so it is the server that has to close. The inner wait gives the client a
    // chance to notice the closing before more time is spent.
    for (int i = 0; i < 10 && r.client.Active(); ++i) {
        Frame(0.1);
        Until([&] { return !r.client.Active(); });
    }
    EXPECT_FALSE(r.client.Active());
    EXPECT_TRUE(server->server.Connections().empty());
}

TEST_F(LoginRoad, RefusedNamesWriteNothingAndKeepTheClientInTheLobby) {
    Client& c = LoggedIn("namer");
    const std::vector<std::string> refused = {
        "abcdefghijklmnopq", "a b", "abc\n", std::string("a\x07", 2), "ａｂｃ", "a'; DROP TABLE characters;--", ""};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        // Without clearing, the popup of the previous name would satisfy the wait at once and the
        // new answer would go unchecked.
        c.popup->shown.clear();
        c.manager->client.Send(CharacterCreateMsg{name, 0});
        ASSERT_TRUE(Until([&] { return !c.popup->shown.empty(); }));
        EXPECT_EQ(c.popup->shown.front(), kNameText);
        EXPECT_TRUE(c.manager->client.Active());
        EXPECT_EQ(c.manager->state, NetworkState::Lobby);
    }
    EXPECT_EQ(Count("characters"), 0);
    // Sixteen letters, the longest name allowed, sent on the connection that was just refused
    // seven times. Class index 1 is the second player template, hence "Archer" below.
    c.manager->client.Send(CharacterCreateMsg{"abcdefghijklmnop", 1});
    ASSERT_TRUE(Until([&] { return c.manager->charactersAvailableMsg->characters->size() == 1; }));
    const CharacterPreview& made = c.manager->charactersAvailableMsg->characters->front();
    EXPECT_EQ(made.className, "Archer");
    // The equipment slots travel, empty ones included.
    ASSERT_TRUE(made.equipment);
    EXPECT_EQ(made.equipment->size(), 6u);
    EXPECT_EQ(made.equipment->front().amount, 0);
}

TEST_F(LoginRoad, AFullAccountIsRefusedUntilOneIsDeletedAndBadClassesAreRefused) {
    // Four characters fill the default characterLimit of 4, so the next create must fail on the
    // count although its name and class are valid.
    Client& c = LoggedIn("collector", {{"One", 0}, {"Two", 1}, {"Three", 0}, {"Four", 1}});
    for (const auto& [name, classIndex, text] : std::vector<std::tuple<std::string, int32_t, std::string>>{
             {"Five", 0, "더 이상 캐릭터를 만들 수 없습니다."}}) {
        c.manager->client.Send(CharacterCreateMsg{name, classIndex});
        ASSERT_TRUE(Until([&] { return !c.popup->shown.empty(); }));
        EXPECT_EQ(c.popup->shown.back(), text);
    }
    // The message carries an index into the current list and not a name: 1 is "Two", and the order
    // of the others is kept.
    c.manager->client.Send(CharacterDeleteMsg{1});
    ASSERT_TRUE(Until([&] { return Names(c).size() == 3; }));
    EXPECT_EQ(Names(c), (std::vector<std::string>{"One", "Three", "Four"}));
    // The two values just outside the valid range 0 to 1 of the two classes. A place is free by
    // now, so the full-account refusal cannot hide this one.
    for (int32_t classIndex : {-1, 2}) {
        c.popup->shown.clear();
        c.manager->client.Send(CharacterCreateMsg{"Five", classIndex});
        ASSERT_TRUE(Until([&] { return !c.popup->shown.empty(); }));
        EXPECT_EQ(c.popup->shown.back(), "잘못된 행위입니다.");
    }
    c.popup->shown.clear();
    c.manager->client.Send(CharacterCreateMsg{"Five", 0});
    ASSERT_TRUE(Until([&] { return Names(c).size() == 4; })) << (c.popup->shown.empty() ? "" : c.popup->shown.back());
    // Five characters were made and one was deleted, and the refused attempts added none.
    EXPECT_EQ(Count("characters"), 4);
}

// A class whose new characters carry two stacks of ore.
class MinerPlayer : public TestPlayer {
public:
    // The position in defaultItems becomes the inventory slot, so the empty entry in the middle
    // puts the second stack in slot 2 instead of 1. The ore is looked up by the stable hash of its
    // name, and at() throws if the content holding it is not loaded yet.
    MinerPlayer() {
        const ScriptableItem* ore = ScriptableItem::dict()->at(Extensions::GetStableHashCode("Ore"));
        defaultItems = {{ore, 5}, {nullptr, 0}, {ore, 2}};
    }
};

TEST_F(LoginRoad, ANewCharacterCarriesItsClassDefaultsInTheirSlots) {
    engine::ComponentRegistry::Global().Register<MinerPlayer>("MinerPlayer");
    server->playerTemplates.push_back("Prefabs/Miner");
    // The player classes are loaded once and kept. Clearing them makes the next use load the list
    // again with the added template, whose index is 2 after the Warrior and the Archer.
    server->loadedPlayerTemplates.clear();
    Client& c = LoggedIn("miner", {{"Digger", 2}});
    (void)c;
    Settle();
    // Slots with an amount of 0 are left out, so the two rows found are the two stacks, in slots 0
    // and 2.
    const auto rows = Database::ExecuteReaderMySql(
        "SELECT i.`slot`, i.`name`, i.`amount` FROM `character_inventory` i JOIN `characters` c ON c.`CharNo` = "
        "i.`CharNo` WHERE c.`name` = 'Digger' AND i.`amount` > 0 ORDER BY i.`slot`");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].AsInt32("slot"), 0);
    EXPECT_EQ(rows[0][2].AsInt32("amount"), 5);
    EXPECT_EQ(rows[1][0].AsInt32("slot"), 2);
    EXPECT_EQ(rows[1][1].AsString("name"), "Ore");
}

// A class whose coin-order poll is the real one, with the chat that shows its lines.
class TraderPlayer : public TestPlayer {
public:
    // Naming Player in the call goes past TestPlayer, the class in between, so the poll under test
    // is the game's own.
    void ProcessCoinOrders() override { Player::ProcessCoinOrders(); }
};

TEST_F(LoginRoad, PendingCoinOrdersAreCreditedAtTheNextPollShownToTheOwnerAndKeptByTheSave) {
    static constexpr const char* trader = "Prefabs/Trader";
    engine::ComponentRegistry::Global().Register<TraderPlayer>("TraderPlayer");
    engine::ComponentRegistry::Global().Register<PlayerChat>("PlayerChat");
    server->playerTemplates.push_back(trader);
    server->loadedPlayerTemplates.clear();
    Client& c = LoggedIn("trader", {{"Merchant", 2}});
    // The client must know how to build this template before the server spawns it. It is
    // registered under the stable hash of its path, and the factory builds it through this
    // client's own manager. The path is a static constant and needs no capture.
    c.manager->client.RegisterTemplate(
        engine::StableHashUtf8(trader), trader,
        [&c](engine::Scene& s) -> engine::GameObject& { return c.manager->instantiateTemplate(s, trader); });
    Player* own = Enter(c, 0);
    ASSERT_NE(own, nullptr);
    Player* merchant = ServerPlayer("Merchant");
    ASSERT_NE(merchant, nullptr);
    const int64_t before = merchant->coins;
    for (int64_t amount : {100, 50})
        Database::_ExecuteNonQueryMySql("INSERT INTO `character_orders` (`CharNo`, `coins`) VALUES (@c, @n)",
                                        {{"c", merchant->CharNo}, {"n", amount}});
    // The poll comes at 5 seconds: after 4.75 the coins must be unchanged, and the remaining 0.25
    // brings it on. Both steps are exact in binary, so no rounding can move the poll to the wrong
    // side.
    Pass(4.75);
    EXPECT_EQ(merchant->coins, before);
    Pass(0.25);
    // The poll asks off the main thread, and credits when the answer is back.
    ASSERT_TRUE(Until([&] { return merchant->coins == before + 150; }));
    const auto* chat = own->GetGameObject().GetComponent<PlayerChat>();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(Until([&] { return chat->infoLines.size() >= 2; }));
    EXPECT_EQ(std::vector<std::string>(chat->infoLines.begin(), chat->infoLines.end()),
              (std::vector<std::string>{"Processed order for: 100", "Processed order for: 50"}));
    EXPECT_EQ(Database::ExecuteScalarMySql("SELECT COUNT(*) AS `n` FROM `character_orders` WHERE `processed` = 0")
                  ->AsInt64("n"),
              0);
    // One saveInterval. Many further polls fall into this time as well, so the total staying at
    // 150 more also shows that an order is not credited twice.
    Pass(120.0);
    Settle();
    EXPECT_EQ(merchant->coins, before + 150);
    EXPECT_EQ(
        Database::ExecuteScalarMySql("SELECT `coins` FROM `characters` WHERE `name` = 'Merchant'")->AsInt64("coins"),
        before + 150);
}

TEST_F(LoginRoad, AfterADeletionTheIndicesOfTheFreshListSelect) {
    Client& c = LoggedIn("chooser", {{"Ann", 0}, {"Ben", 1}, {"Cid", 0}});
    // Deleting index 0 moves the others down: Ben becomes 0 and Cid 1. Index 2, which was Cid in
    // the old list, is now out of range.
    c.manager->client.Send(CharacterDeleteMsg{0});
    ASSERT_TRUE(Until([&] { return Names(c).size() == 2; }));
    for (int32_t index : {-1, 2}) {
        c.popup->shown.clear();
        c.manager->client.AddPlayer(AddPlayerIndex::Bytes(index));
        ASSERT_TRUE(Until([&] { return !c.popup->shown.empty(); }));
        EXPECT_EQ(c.popup->shown.back(), kIndexText);
        EXPECT_EQ(server->lobby.size(), 1u);
    }
    // Wrong byte counts get no answer at all.
    c.popup->shown.clear();
    // One byte too few, one too many, and no payload, around the four bytes of an index. The first
    // two start with 1, so a lenient little-endian reader would take them for Cid and let the
    // player in.
    for (std::optional<std::vector<uint8_t>> extra :
         {std::optional<std::vector<uint8_t>>{{1, 0, 0}}, std::optional<std::vector<uint8_t>>{{1, 0, 0, 0, 0}},
          std::optional<std::vector<uint8_t>>{}})
        c.manager->client.AddPlayer(extra);
    Settle();
    EXPECT_TRUE(c.popup->shown.empty());
    EXPECT_EQ(c.manager->client.LocalPlayer(), nullptr);
    ASSERT_NE(Enter(c, 1), nullptr);
    ASSERT_NE(ServerPlayer("Cid"), nullptr);
    EXPECT_TRUE(server->lobby.empty());
    Frame();
    EXPECT_EQ(c.manager->state, NetworkState::World);
    // Created characters start at their class's place.
    EXPECT_EQ(ServerPlayer("Cid")->GetGameObject().GetTransform().Position().x, 10.0f);
}

TEST_F(LoginRoad, LobbyRequestsOutsideTheLobbyCloseTheConnectionAndWriteNothing) {
    const std::vector<std::pair<const char*, std::function<void(engine::net::NetworkClient&)>>> requests = {
        {"CharacterCreate: not in lobby",
         [](auto& c) {
             c.Send(CharacterCreateMsg{"Sneaky", 0});
         }},
        {"CharacterDelete: not in lobby", [](auto& c) { c.Send(CharacterDeleteMsg{0}); }},
        {"AddPlayer: not in lobby", [](auto& c) { c.AddPlayer(AddPlayerIndex::Bytes(0)); }},
    };
    for (const auto& [text, send] : requests) {
        SCOPED_TRACE(text);
        RawClient& r = Raw();
        send(r.client);
        // Both conditions are awaited, because the error text has to arrive before the connection
        // goes down and the closing may follow some frames later.
        ASSERT_TRUE(Until([&] { return !r.errors.empty() && !r.client.Active(); }));
        EXPECT_EQ(r.errors.front().text, text);
        EXPECT_TRUE(r.errors.front().causesDisconnect);
    }
    EXPECT_EQ(Count("characters"), 0);
    // No login was sent on these connections, so not even an account row may exist.
    EXPECT_EQ(Count("accounts"), 0);
}

TEST_F(LoginRoad, ASecondLoginOnOneConnectionIsIgnoredInTheLobbyAndInTheWorld) {
    engine::LogCapture log;
    Client& c = LoggedIn("twice", {{"Dup", 0}});
    c.manager->client.Send(LoginMsg{AccountOf("twice"), "1.0.3"});
    Settle();
    EXPECT_TRUE(c.popup->shown.empty());
    EXPECT_EQ(server->lobby.size(), 1u);
    ASSERT_NE(Enter(c, 0), nullptr);
    c.manager->client.Send(LoginMsg{AccountOf("twice"), "1.0.3"});
    Settle();
    EXPECT_TRUE(c.popup->shown.empty());
    EXPECT_TRUE(server->lobby.empty());
    // One warning from the lobby and one from the world. The second case shows that a connection
    // which has left the lobby map still counts as logged in.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "LoginMsg ignored: connection 1 is already logged in"), 2u);
    // Add-player from the world is outside the lobby.
    c.manager->client.AddPlayer(AddPlayerIndex::Bytes(0));
    ASSERT_TRUE(Closed(c));
    EXPECT_EQ(c.popup->shown.front(), "AddPlayer: not in lobby");
}

TEST_F(LoginRoad, BrokenLobbyMessagesDropOnlyTheirConnection) {
    Client& good = LoggedIn("bystander");
    const std::vector<std::vector<uint8_t>> broken = {
        {0x8F, 0xF8, 0x05, 0x00, 'a'},  // a login cut short
        {0x33, 0x84, 0xFF, 0xFF},       // a name longer than the message
        {0x24, 0xAD},                   // a delete without its index
        {0x13, 0x37, 0xDE, 0xAD, 0xBE, 0xEF},
    };
    for (const std::vector<uint8_t>& bytes : broken) {
        RawClient& r = Raw();
        // The bytes go straight to the connection, past the message writer, which could not
        // produce such data. The server has to drop the sender and carry on.
        r.client.Connection()->SendBytes(bytes);
        ASSERT_TRUE(Until([&] { return !r.client.Active(); }));
    }
    // The client that was in the lobby all along can still create a character, so one bad message
    // neither stops the server nor blocks another connection's queue.
    good.manager->client.Send(CharacterCreateMsg{"StillHere", 0});
    ASSERT_TRUE(Until([&] { return Names(good).size() == 1; }));
    EXPECT_EQ(Count("characters"), 1);
    EXPECT_EQ(Count("accounts"), 1);
}

TEST_F(LoginRoad, ADoubleLoginLogsTheFirstOutAndTheNextAttemptEnters) {
    engine::LogCapture log;
    Client& first = LoggedIn("platformUserDouble", {{"Twin", 0}});
    ASSERT_NE(Enter(first, 0), nullptr);
    // A value that the new character did not start with. Finding 77 in the table later shows that
    // the forced logout saved the player.
    ServerPlayer("Twin")->SetGold(77);
    Settle();
    // Makes the first login's online stamp too old for the "already connected" refusal, so that
    // the second login gets as far as the double-login handling. That handling refuses the
    // newcomer as well, and the third attempt is the one that enters.
    clock.Advance(181);
    Client& second = Connect("platformUserDouble");
    ASSERT_TRUE(Closed(second));
    EXPECT_EQ(second.popup->shown.front(), "이미 로그인되어있습니다 다시시도해주세요.");
    ASSERT_TRUE(Closed(first));
    Settle();
    EXPECT_EQ(ServerPlayer("Twin"), nullptr);
    EXPECT_EQ(Database::ExecuteScalarMySql("SELECT `gold` FROM `characters` WHERE `name` = 'Twin'")->AsInt64("gold"),
              77);
    Client& third = Connect("platformUserDouble");
    EXPECT_TRUE(InLobby(third));
    // Neither the identity, nor its hash, nor the database password was logged.
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.text.find("platformUserDouble"), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(AccountOf("platformUserDouble")), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(settings.password), std::string::npos) << entry.text;
    }
}

TEST_F(LoginRoad, ACleanLogoutLetsTheAccountLogInAtOnce) {
    Client& first = LoggedIn("leaver", {{"Goer", 1}});
    ASSERT_NE(Enter(first, 0), nullptr);
    // No clock is moved in this test: a proper logout has to release the account by itself, where
    // a stamp left behind would refuse the next login.
    first.manager->StopClient();
    Settle();
    EXPECT_EQ(ServerPlayer("Goer"), nullptr);
    Client& again = Connect("leaver");
    EXPECT_TRUE(InLobby(again));
}

TEST_F(LoginRoad, AStoredPositionOffTheMeshStartsAtItsClassPlace) {
    engine::nav::NavMeshSource walkable;
    // The area runs from -5 to 35 in x and from -5 to 5 in y. It holds the class places and the
    // stored point (3, 1), while (500, 500) lies far outside. It is built before anyone enters,
    // since the stored position is judged at entry.
    ASSERT_TRUE(walkable.AddWalkableArea({{-5, -5}, {35, -5}, {35, 5}, {-5, 5}}));
    ASSERT_TRUE(engine::nav::SceneNavigation::Of(*serverScene).Build(walkable));
    Client& c = LoggedIn("wanderer", {{"Lost", 1}, {"Found", 0}});
    // The rows are changed after creation and before entering, because the position is taken from
    // the database when the player is added.
    Database::_ExecuteNonQueryMySql("UPDATE `characters` SET `x` = 500, `y` = 500 WHERE `name` = 'Lost'");
    Database::_ExecuteNonQueryMySql("UPDATE `characters` SET `x` = 3, `y` = 1 WHERE `name` = 'Found'");
    ASSERT_NE(Enter(c, 0), nullptr);
    // Archer's own place.
    EXPECT_EQ(ServerPlayer("Lost")->GetGameObject().GetTransform().Position().XY(), (engine::Vector2{20, 0}));
    c.manager->StopClient();
    // The logout has to finish first, otherwise the same account could still count as online at
    // the next login.
    Settle();
    Client& again = LoggedIn("wanderer");
    ASSERT_NE(Enter(again, 1), nullptr);
    EXPECT_EQ(ServerPlayer("Found")->GetGameObject().GetTransform().Position().XY(), (engine::Vector2{3, 1}));
}

// ---- Timers and the sweep

TEST_F(LoginRoad, AStopAndAStartRunTheTimersAndHooksAgainWithOneWriter) {
    engine::LogCapture log;
    // Kept to compare the pointer after the restart: the instance must go on with the same writer
    // and not create a second one.
    QueuedQueries* writer = instance->queryQueue();
    Pass(3.0);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "System Garbage Collection called..."), 1u);
    server->StopServer();
    for (const char* timer : {"SavePlayers", "ResetUserBoards", "KeepAlive", "PVPReset"})
        EXPECT_FALSE(server->IsScheduled(timer)) << timer;
    server->StartServer();
    for (const char* timer : {"SavePlayers", "ResetUserBoards", "KeepAlive", "PVPReset"})
        EXPECT_TRUE(server->IsScheduled(timer)) << timer;
    Pass(3.0);
    // One more call than before the stop. A hook registered again on each start would run twice
    // here and bring the count to 3.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "System Garbage Collection called..."), 2u);
    EXPECT_EQ(instance->queryQueue(), writer);
}

TEST_F(LoginRoad, ThePeriodicSaveWithNobodyOnlineLogsNothingAndWritesTheItemLog) {
    engine::LogCapture log;
    // The line waits until the periodic save, 120 seconds by default, and has to be written even
    // though there is no player to save.
    Database::LogInsert("Nobody", "picked up a stone");
    Pass(120.0);
    Settle();
    EXPECT_EQ(Count("log_Item"), 1);
    EXPECT_FALSE(log.ContainsFragment(engine::LogLevel::Info, "player(s)"));
}

TEST_F(LoginRoad, TheActorsItemAuditLinesGoToTheItemLog) {
    // The server's start fills in this callback, which lets the actors write audit lines without
    // knowing the login code.
    const auto& itemLog = ActorWorld::Of(*serverScene).itemLog;
    ASSERT_TRUE(itemLog);
    itemLog("Finder", "DropItem,AddItem,Elixir,E0,O0,OV0,S,SV0");
    Pass(120.0);
    Settle();
    EXPECT_EQ(Count("log_Item"), 1);
}

TEST_F(LoginRoad, TheUserBoardGoesOutInTheOrderKindsWereFirstSet) {
    std::vector<std::vector<std::string>> sent;
    server->sendUserBoard = [&](Player&, const std::vector<std::string>& texts) { sent.push_back(texts); };
    Client& c = LoggedIn("reader", {{"Reader", 0}});
    ASSERT_NE(Enter(c, 0), nullptr);
    // A full interval with an empty board sends nothing, not even an empty list.
    Pass(20.0);
    EXPECT_TRUE(sent.empty());
    ActorWorld& world = ActorWorld::Of(*serverScene);
    world.SetUserBoard(9, "first");
    world.SetUserBoard(2, "second");
    // Setting kind 9 again replaces its text but keeps its place, so it still goes out before kind
    // 2. The order is neither by number nor by latest change, and the board is empty after
    // sending.
    world.SetUserBoard(9, "first again");
    Pass(20.0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front(), (std::vector<std::string>{"first again", "second"}));
    EXPECT_TRUE(world.ResetUserBoard.empty());
}

class KeepAliveRoad : public LobbyWorld {
protected:
    // One sweep's worth of time, in frames of a second (pings keep the connections fresh).
    void Sweep() {
        // Forty steps of one second add up to the default keepAliveSec, so one call covers one
        // sweep. A single step of 40 seconds would give the pings no chance to travel in between.
        for (int i = 0; i < 40; ++i) {
            Pass(1.0);
            Frame();
        }
    }
};

TEST_F(KeepAliveRoad, SilentPlayersGoAtTheEighthSweepAndKeptAlivePlayersStay) {
    Client& alive = LoggedIn("keeper", {{"Keeper", 0}});
    ASSERT_NE(Enter(alive, 0), nullptr);
    // This component is what sets the keeper apart: it reports the player as alive through its
    // manager. The two silent clients have none, though their connections stay open.
    alive.scene->CreateObject("Exit").AddComponent<logoutTools>().manager = alive.manager;
    Client& silentA = LoggedIn("silentA", {{"SilentA", 0}});
    Client& silentB = LoggedIn("silentB", {{"SilentB", 1}});
    ASSERT_NE(Enter(silentA, 0), nullptr);
    ASSERT_NE(Enter(silentB, 0), nullptr);
    ServerPlayer("SilentA")->SetGold(5);
    ServerPlayer("SilentB")->SetGold(6);
    // Seven sweeps are 280 seconds, and both silent players must still be there. The eighth, at
    // 320 seconds, removes them.
    for (int sweep = 1; sweep <= 7; ++sweep) Sweep();
    EXPECT_NE(ServerPlayer("SilentA"), nullptr);
    EXPECT_NE(ServerPlayer("SilentB"), nullptr);
    Sweep();
    Settle();
    // Both dropped in one sweep, both saved.
    EXPECT_EQ(ServerPlayer("SilentA"), nullptr);
    EXPECT_EQ(ServerPlayer("SilentB"), nullptr);
    EXPECT_TRUE(Closed(silentA));
    EXPECT_TRUE(Closed(silentB));
    // Different amounts of gold show that each player was saved to the right row when two were
    // dropped in the same sweep.
    for (const auto& [name, gold] : std::vector<std::pair<std::string, int64_t>>{{"SilentA", 5}, {"SilentB", 6}}) {
        EXPECT_EQ(Database::ExecuteScalarMySql("SELECT `gold` FROM `characters` WHERE `name` = @n", {{"n", name}})
                      ->AsInt64("gold"),
                  gold);
    }
    // Twelve more sweeps, well past the eighth, so the keeper stays because it reports and not
    // because its limit is merely later.
    for (int sweep = 9; sweep <= 20; ++sweep) Sweep();
    EXPECT_NE(ServerPlayer("Keeper"), nullptr);
}

TEST_F(KeepAliveRoad, ALobbyConnectionGoesAtTheEleventhSweep) {
    Client& idle = LoggedIn("idler");
    // A connection without a player is given longer than a silent player: it is still there after
    // 10 sweeps, or 400 seconds, and goes at the eleventh.
    for (int sweep = 1; sweep <= 10; ++sweep) Sweep();
    EXPECT_TRUE(idle.manager->client.Active());
    EXPECT_EQ(server->lobby.size(), 1u);
    Sweep();
    EXPECT_TRUE(Closed(idle));
    EXPECT_TRUE(server->lobby.empty());
}

TEST_F(KeepAliveRoad, TheClientQuitsAfterMoreThanFiveSecondsWithoutItsPlayer) {
    engine::Application::ClearQuitRequest();
    // Both the quit request and this flag are static and outlive a test, so they are reset here
    // and again at the end.
    logoutTools::IsStartGame = false;
    Client& c = LoggedIn("quitter", {{"Quitter", 0}});
    auto& exit = c.scene->CreateObject("Exit").AddComponent<logoutTools>();
    exit.manager = c.manager;
    ASSERT_NE(Enter(c, 0), nullptr);
    // The component needs a frame with the player present to note that the game has started.
    // Without it, the missing player later would not count as a loss.
    Frame(0.1);
    ASSERT_TRUE(logoutTools::IsStartGame);
    server->DropConnection(server->server.Connections().begin()->first);
    ASSERT_TRUE(Until([&] { return c.manager->client.LocalPlayer() == nullptr; }));
    // These frames make 4.9 seconds, still under the limit. The two that follow bring it to 5.1,
    // because the time has to exceed five seconds and a sum of 0.1 steps may fall slightly to
    // either side of 5.0.
    for (int i = 0; i < 49; ++i) Frame(0.1);
    EXPECT_FALSE(engine::Application::QuitRequested());
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(engine::Application::QuitRequested());
    engine::Application::ClearQuitRequest();
    logoutTools::IsStartGame = false;
}

// The road on a database server of its own, which the test stops and starts.
class OutageRoad : public LobbyWorld {
protected:
    void SetUp() override {
        own = std::make_unique<OwnDatabaseServer>();
        // The private server has to run before the base set-up connects to it. If it cannot start,
        // the base set-up is skipped, but GoogleTest still calls TearDown, which therefore has to
        // cope with a fixture that was only half set up.
        if (!own->Run("start")) {
            engine::testing::TestDatabase::ReportUnavailable("scripts/db could not start a second instance");
            return;
        }
        LobbyWorld::SetUp();
    }
    void Adjust(DatabaseSettings& s) override {
        s.port = own->port();
        s.database = OwnDatabaseServer::database;
        // A short cap on the wait between retries lets a login during the outage fail soon and the
        // connection recover quickly after the restart.
        s.retryBackoffCapSeconds = 0.2;
    }
    void TearDown() override {
        // The base goes first, as its own shutdown may still use the database that the next line
        // takes away.
        LobbyWorld::TearDown();
        own.reset();
    }
    std::unique_ptr<OwnDatabaseServer> own;
};

TEST_F(OutageRoad, ALoginDuringAnOutageIsASeriousErrorTheWorldPlaysOnAndALoginWorksAfterARestart) {
    Client& playing = LoggedIn("outagePlayer", {{"Stayer", 0}});
    ASSERT_NE(Enter(playing, 0), nullptr);
    Settle();
    ASSERT_TRUE(own->Run("stop"));
    Client& late = Connect("outageLate");
    ASSERT_TRUE(Closed(late));
    EXPECT_EQ(late.popup->shown.front(), "심각한 에러발생 고객센터에 문의주세요.");
    // The player in the world does not depend on the database from moment to moment: five seconds
    // into the outage the connection and the character must both still be there.
    Pass(5.0);
    EXPECT_TRUE(playing.manager->client.Active());
    EXPECT_NE(ServerPlayer("Stayer"), nullptr);
    ASSERT_TRUE(own->Run("start"));
    Client& after = Connect("outageAfter");
    EXPECT_TRUE(InLobby(after));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(after.popup->shown.empty()) << after.popup->shown.front();
}

TEST(LogoutToolsText, OnlyTheUpperCasePlaceholderIsReplaced) {
    engine::testing::SteppedScene s;
    auto& upper = s.scene.CreateObject("Upper").AddComponent<logoutTools>();
    // 90 seconds become "1 minutes 30 seconds". The values are set before the first step, in which
    // the component fills in the text.
    upper.warnPlayerTime = 90;
    upper.warnPlayerText = "inactive for {TIME}!";
    auto& plain = s.scene.CreateObject("Default").AddComponent<logoutTools>();
    s.Step();
    EXPECT_EQ(upper.warnPlayerText, "inactive for 1 minutes 30 seconds!");
    // The default text has the placeholder in lower case, so it comes through unchanged, line
    // breaks included.
    EXPECT_EQ(plain.warnPlayerText, "You have been inactive for \n{time}, \nsoon you will be logged out");
}

}  // namespace
