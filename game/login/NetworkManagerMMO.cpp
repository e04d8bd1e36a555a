/*
 * Runs the manager around the login road: it reads the settings, starts and stops the server and
 * does the periodic work. A start checks the templates, prepares handlers, database and timers,
 * and only then lets the network layer start; a stop cancels the timers first and clears the lobby
 * last. Tick delivers the finished database reads that login steps wait for. Saving, broadcasts
 * and keep-alive walk the online players of the scene's ActorWorld, and a connection dropped here
 * passes through OnServerDisconnect. Hooks are invoked by name prefix at set points of this cycle.
 */
#include "game/login/NetworkManagerMMO.h"

#include <cmath>
#include <regex>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "game/actors/ActorSettings.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/actors/movement/MovementComponents.h"
#include "game/login/Database.h"
#include "game/login/DbReaderPool.h"
#include "game/login/NetworkStartPositionForClass.h"
#include "game/login/ServerSpawner.h"
#include "game/login/VOK_DatabaseCleaner.h"

using engine::GameObject;
using engine::net::NetworkConnection;

namespace {

// The instance whose one-time initialisation has run.
const DatabaseInstance*& InitializedDatabase() {
    // Shared by all managers of the process, so a new manager on the same database skips the
    // initialisation, while another instance gets its own.
    static const DatabaseInstance* initialized = nullptr;
    return initialized;
}

float Seconds(const engine::Settings& s, const char* name) {
    const double v = s.GetDouble(name);
    // Written as a negated test so that NaN, which fails every comparison, is refused along with 0
    // and negative values.
    if (!(v > 0.0)) throw engine::SettingsError(std::string("setting '") + name + "' must be above 0 seconds");
    return static_cast<float>(v);
}

int32_t Positive(const engine::Settings& s, const char* name) {
    const int64_t v = s.GetInt(name);
    if (v < 1 || v > 1000) throw engine::SettingsError(std::string("setting '") + name + "' must be 1 to 1000");
    return static_cast<int32_t>(v);
}

bool MatchesName(const std::string& name, int32_t maxLength) {
    // The plus asks for at least one character, so an empty name is refused. With a limit of 16,
    // "Knight_01" passes, while "Sir Knight" fails on its space.
    static const std::regex allowed("[a-zA-Z0-9_]+");
    // regex_match takes the whole text, so a trailing line break is refused.
    return static_cast<int64_t>(name.size()) <= maxLength && std::regex_match(name, allowed);
}

}  // namespace

NetworkManagerMMO::NetworkManagerMMO() : applicationVersion(engine::Application::Version()) {}

NetworkManagerMMO::~NetworkManagerMMO() { *alive = false; }

// Null when there is no manager or when the current one is of another type.
NetworkManagerMMO* NetworkManagerMMO::Singleton() { return dynamic_cast<NetworkManagerMMO*>(singleton); }

void NetworkManagerMMO::DeclareSettings(engine::Settings& s) {
    ActorSettings::Declare(s);
    s.Declare("auctionHouseInitialProcess", 15.0, "seconds before the first ended-auction sweep");
    s.Declare("auctionHouseProcessInterval", 900.0, "seconds between two ended-auction sweeps");
    s.Declare("isNotMain", false, "this server runs the ended-auction sweep");
    s.Declare("characterLimit", int64_t{4}, "characters per account");
    s.Declare("characterNameMaxLength", int64_t{16}, "longest character name");
    s.Declare("accountMaxLength", int64_t{16}, "longest account name");
    s.Declare("saveInterval", 120.0, "seconds between two saves of every online player");
    s.Declare("resetUserBoard", 20.0, "seconds between two user-board broadcasts");
    s.Declare("keepAliveSec", 40.0, "seconds between two keep-alive sweeps");
    s.Declare("pvpResetTime", 10.0, "seconds between two PVP match updates");
    s.Declare("loginSalt", std::string(DefaultLoginSalt),
              "client: 16 characters put in front of the platform user id to salt the login hash (not a secret)");
}

// The names must match those in DeclareSettings. The first value out of range throws, so a bad
// setting is reported and not replaced by a default.
void NetworkManagerMMO::ApplySettings(const engine::Settings& s) {
    auctionHouseInitialProcess = Seconds(s, "auctionHouseInitialProcess");
    auctionHouseProcessInterval = Seconds(s, "auctionHouseProcessInterval");
    isNotMain = s.GetBool("isNotMain");
    characterLimit = Positive(s, "characterLimit");
    characterNameMaxLength = Positive(s, "characterNameMaxLength");
    accountMaxLength = Positive(s, "accountMaxLength");
    saveInterval = Seconds(s, "saveInterval");
    resetUserBoard = Seconds(s, "resetUserBoard");
    keepAliveSec = Seconds(s, "keepAliveSec");
    pvpResetTime = Seconds(s, "pvpResetTime");
    const std::string& salt = s.GetString("loginSalt");
    // size counts bytes, so a salt with characters outside ASCII reaches 16 with fewer characters.
    if (salt.size() != 16) throw engine::SettingsError("setting 'loginSalt' must be 16 characters");
    loginSalt = salt;
    actorSettings = ActorSettings::From(s);
}

// Each method's name starts with the prefix that Invoke is given, such as OnStartServer_. Renaming
// a method therefore changes when it is called.
void NetworkManagerMMO::RegisterHooks(HookRegistrar<NetworkManagerMMO>& hooks) {
    hooks.Private(HOOK_METHOD(NetworkManagerMMO, OnStartServer_VOK_DatabaseCleaner));
    hooks.Private(HOOK_METHOD(NetworkManagerMMO, OnStartServer_VOK_GarbageCollector));
    hooks.Private(HOOK_METHOD(NetworkManagerMMO, OnServerDisconnect_VOK_DatabaseCleaner));
    hooks.Private(HOOK_METHOD(NetworkManagerMMO, OnClientDisconnect_VOK_GarbageCollector));
}

// ---- Life cycle

void NetworkManagerMMO::OnCreate() {
    // Looks for children of this object by name, so they must exist by now. A missing one throws
    // before a server is started.
    BindSelectionLocations();
    AttachTo(engine::Component::GetScene());
    // The layer's own start: a process without a graphics device serves.
    if (engine::Application::NoGraphicsDevice() && startOnHeadless && !server.Active()) StartServer();
    HookRegistry<NetworkManagerMMO>::Invoke(this, "Start_", HookArgs{});
}

void NetworkManagerMMO::Tick() {
    if (server.Active()) {
        // The answers of ReadThen are delivered here, within the frame, which lets them touch the
        // scene. If this stopped running, queues with a read out would stay busy.
        if (DbReaderPool* readers = Database::Current().readers()) readers->RunCompletions();
    }
    if (client.Active() && LocalPlayer()) state = NetworkState::World;
}

engine::Scene& NetworkManagerMMO::RoadScene() const { return engine::Component::GetScene(); }

Player* NetworkManagerMMO::LocalPlayer() const {
    engine::net::NetworkIdentity* identity = client.LocalPlayer();
    return identity ? identity->GetGameObject().GetComponent<Player>() : nullptr;
}

// ---- Modes

void NetworkManagerMMO::PrepareServer() {
    RegisterServerHandlers();
    DatabaseInstance& db = Database::Current();
    // Compares addresses, so a stop and a new start on the same instance do not initialise it
    // again.
    if (InitializedDatabase() != &db) {
        try {
            Database::Initialize();
        } catch (const std::exception& e) {
            const DatabaseSettings& d = db.settings();
            throw std::runtime_error("the database at " + d.host + ":" + std::to_string(d.port) +
                                     " could not be initialised: " + e.what());
        }
        // Set only after success; a failed initialisation is tried again at the next start.
        InitializedDatabase() = &db;
    }
    Database::StartWriter();
    ActorWorld::Of(RoadScene()).settings = actorSettings;
    ActorWorld::Of(RoadScene()).itemLog = &Database::LogInsert;
    ActorWorld::Of(RoadScene()).grabCoinOrders = &Database::GrabCharacterOrders;
    // Without a reader pool, then is called before this returns; otherwise it is called when the
    // read completes. After a failed read it is not called at all and the error is only logged.
    // Nothing of the manager is captured, so no alive token is needed here.
    ActorWorld::Of(RoadScene()).hasCoinOrders = [](int64_t CharNo, int64_t UserNo, std::function<void(bool)> then) {
        DbReaderPool* readers = Database::Current().readers();
        if (!readers) {
            then(Database::HasCharacterOrders(CharNo));
            return;
        }
        readers->Read<bool>(
            UserNo, [CharNo] { return Database::HasCharacterOrders(CharNo); },
            [then = std::move(then)](std::optional<bool> pending, std::exception_ptr error) {
                if (!error) {
                    then(*pending);
                    return;
                }
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    engine::Log::Error(std::string("coin orders: ") + e.what());
                }
            });
    };
    // Each object's proximity checker rebuilds its observers once a second, and
    // one without a checker is seen by every ready connection: the layer's own
    // sweep would only rebuild everything a second time.
    server.observerRebuildInterval = 0.0;
    // Each timer first fires after one full interval. The four names are listed again in
    // CancelServerTimers; a timer added here must be added there too, or it would go on after a
    // stop.
    ScheduleRepeating("SavePlayers", saveInterval, saveInterval, [this] { SavePlayers(); });
    ScheduleRepeating("ResetUserBoards", resetUserBoard, resetUserBoard, [this] { ResetUserBoards(); });
    ScheduleRepeating("KeepAlive", keepAliveSec, keepAliveSec, [this] { KeepAlive(); });
    ScheduleRepeating("PVPReset", pvpResetTime, pvpResetTime, [this] { PVPReset(); });
}

// Checks the player and spawn templates, and the layer's single playerTemplate if one is set. A
// path that loads nothing is passed over here.
void NetworkManagerMMO::CheckSpawnTemplates() const {
    std::vector<std::string> paths = playerTemplates;
    if (!playerTemplate.empty()) paths.push_back(playerTemplate);
    paths.insert(paths.end(), spawnTemplates.begin(), spawnTemplates.end());
    for (const std::string& path : paths)
        if (const engine::Template* t = engine::Resources::Shared().LoadPath<engine::Template>(path))
            MovementComponents::CheckOrder(*t, path);
}

// The preparation comes before the layer's start, so that the handlers and the database are in
// place when the first connection arrives. If the layer fails to start, the timers are taken back
// and the error goes on to the caller.
void NetworkManagerMMO::StartPrepared(const std::function<void()>& layerStart) {
    CheckSpawnTemplates();
    PrepareServer();
    try {
        layerStart();
    } catch (...) {
        CancelServerTimers();
        throw;
    }
}

void NetworkManagerMMO::StartServer() {
    StartPrepared([this] { NetworkManager::StartServer(); });
}

void NetworkManagerMMO::StartHost() {
    StartPrepared([this] { NetworkManager::StartHost(); });
}

void NetworkManagerMMO::OnStartClient() { CheckSpawnTemplates(); }

void NetworkManagerMMO::OnStartServer() {
    // Spawners may use both the player and the spawn templates. They do their work before the
    // OnStartServer_ hooks run, so the hooks find the spawned objects in place.
    std::vector<std::string> spawnable = playerTemplates;
    spawnable.insert(spawnable.end(), spawnTemplates.begin(), spawnTemplates.end());
    for (ServerSpawner* spawner : RoadScene().FindObjectsOfType<ServerSpawner>())
        spawner->SpawnAll(server, engine::Resources::Shared(), spawnable);
    HookRegistry<NetworkManagerMMO>::Invoke(this, "OnStartServer_", HookArgs{});
}

void NetworkManagerMMO::CancelServerTimers() {
    for (const char* name : {"SavePlayers", "ResetUserBoards", "KeepAlive", "PVPReset"}) Cancel(name);
}

void NetworkManagerMMO::StopServer() {
    // A second stop does nothing, so the OnStopServer_ hooks run once for each running server.
    if (!server.Active()) return;
    CancelServerTimers();
    NetworkManager::StopServer();
    // Cleared after the layer has stopped, so that a disconnect handled during the stop still
    // finds its lobby entry.
    lobby.clear();
    lobbyQueues.clear();
    HookRegistry<NetworkManagerMMO>::Invoke(this, "OnStopServer_", HookArgs{});
}

void NetworkManagerMMO::StopHost() {
    OnStopHost();
    StopClient();
    StopServer();
}

void NetworkManagerMMO::Quit() { engine::Application::RequestQuit(); }

// ---- Operations

bool NetworkManagerMMO::IsAllowedCharacterName(const std::string& name) const {
    return MatchesName(name, characterNameMaxLength);
}

bool NetworkManagerMMO::IsAllowedAccountName(const std::string& name) const {
    return MatchesName(name, accountMaxLength);
}

// The order of this list gives classIndex in a creation message its meaning, so reordering
// playerTemplates changes which class an index picks. The templates are loaded on the first call
// and kept; while the result is empty, each call tries again.
const std::vector<const engine::Template*>& NetworkManagerMMO::GetPlayerClasses() {
    if (loadedPlayerTemplates.empty()) {
        for (const std::string& path : playerTemplates) {
            const engine::Template* t = engine::Resources::Shared().LoadPath<engine::Template>(path);
            if (t) {
                loadedPlayerTemplates.push_back(t);
            } else {
                engine::Log::Error("no player template at " + path);
            }
        }
    }
    return loadedPlayerTemplates;
}

// Removes the first child of each location, where one exists. Locations whose object is gone are
// skipped.
void NetworkManagerMMO::ClearPreviews() {
    for (const engine::Handle<GameObject>& location : selectionLocations) {
        GameObject* at = location.Get();
        if (at && at->ChildCount() > 0) RoadScene().DetachAndDestroy(*at->Children().front());
    }
}

GameObject& NetworkManagerMMO::GetNearestStartPosition(engine::Vector2 from) const {
    return NetworkManager::GetNearestStartPosition(from);
}

void NetworkManagerMMO::SetTransportPort(uint16_t newPort) {
    // With a local transport the port is left as it was and the attempt is only logged.
    if (usesLocalTransport || client.IsLocal()) {
        engine::Log::Error("SetPort Fail : transport is TcpTransport == false");
        return;
    }
    port = newPort;
}

// The first start position made for the class wins. Without one the layer's general choice is
// used, so a class needs no position of its own.
GameObject& NetworkManagerMMO::GetStartPositionFor(const std::string& className) const {
    for (GameObject* position : StartPositions()) {
        const auto* forClass = position->GetComponent<NetworkStartPositionForClass>();
        if (forClass && forClass->playerPrefab && forClass->playerPrefab->Name() == className) return *position;
    }
    return GetStartPosition();
}

// ---- Timers

void NetworkManagerMMO::SavePlayers() {
    // The item logs below are saved even when nobody is online.
    std::vector<Player*> players;
    for (const auto& [name, player] : ActorWorld::Of(RoadScene()).onlinePlayers) players.push_back(player);
    Database::CharacterSaveMany(players, true);
    if (!players.empty()) engine::Log::Info("saved " + std::to_string(players.size()) + " player(s)");
    Database::SaveItemLogs();
}

// Sends all texts gathered since the last round to each online player, then empties the list so
// that a text goes out once. A text also goes away when nobody is online to get it.
void NetworkManagerMMO::ResetUserBoards() {
    ActorWorld& world = ActorWorld::Of(RoadScene());
    if (world.ResetUserBoard.empty()) return;
    std::vector<std::string> texts;
    for (const auto& [order, text] : world.ResetUserBoard) texts.push_back(text);
    for (const auto& [name, player] : world.onlinePlayers) {
        if (player && !player->IsDestroyPending() && sendUserBoard) sendUserBoard(*player, texts);
    }
    world.ResetUserBoard.clear();
}

void NetworkManagerMMO::KeepAlive() {
    engine::Log::Info("ConnCount : " + std::to_string(server.Connections().size()));
    // The ids are collected first and dropped after the loop, because a drop changes the
    // containers being walked. An id that is listed twice does no harm, since DropConnection
    // ignores one it cannot find.
    std::vector<int> silent;
    for (const auto& [name, player] : ActorWorld::Of(RoadScene()).onlinePlayers) {
        // A player at 2 goes to 1, 0 and then -1, and is dropped in the third sweep unless the
        // count is raised meanwhile. At 40 seconds a sweep that is up to two minutes.
        --player->KeepAliveCount;
        if (player->KeepAliveCount < 0) {
            if (NetworkConnection* owner = player->ConnectionToClient()) silent.push_back(owner->connectionId);
        }
    }
    for (int id : silent) DropConnection(id);

    std::vector<int> late;
    for (const auto& [id, connection] : server.Connections()) {
        // The host's own connection is never dropped for staying in the lobby.
        if (connection->IsLocal()) continue;
        // Sweeps of grace for a connection without a player: at 2 it is passed over twice, and the
        // third sweep drops it if it still owns no online player.
        if (connection->LateLobbyCount > 0) {
            --connection->LateLobbyCount;
            continue;
        }
        bool ownsOnlinePlayer = false;
        for (const auto& [name, player] : ActorWorld::Of(RoadScene()).onlinePlayers) {
            if (player->ConnectionToClient() == connection.get()) ownsOnlinePlayer = true;
        }
        if (!ownsOnlinePlayer) late.push_back(id);
    }
    for (int id : late) DropConnection(id);
}

void NetworkManagerMMO::DropConnection(int connectionId) {
    NetworkConnection* connection = server.FindConnection(connectionId);
    if (!connection) return;
    // Done while the connection is still registered, because saving, hooks and the layer all work
    // on it. RemoveConnection comes last, as the reference must not be used after it.
    OnServerDisconnect(*connection);
    lobbyQueues.erase(connectionId);
    server.RemoveConnection(connectionId);
}

void NetworkManagerMMO::VOK_GarbageCollection() { engine::Log::Info("System Garbage Collection called..."); }

// ---- Hooks

void NetworkManagerMMO::OnStartServer_VOK_DatabaseCleaner() { VOK_DatabaseCleaner::Prune(DatabaseCleaner); }

void NetworkManagerMMO::OnStartServer_VOK_GarbageCollector() {
    // Runs once, 3 seconds after the start. The call needs no object, so nothing is captured that
    // could be gone by then.
    ScheduleOnce("VOK_GarbageCollection", 3.0, [] { VOK_GarbageCollection(); });
}

void NetworkManagerMMO::OnServerDisconnect_VOK_DatabaseCleaner(NetworkConnection* connection) {
    if (!DatabaseCleaner || !connection) return;
    // The lobby gives the account before spawning, the player after it; if both are there, the
    // player's number is taken. It stays 0 for a connection that never logged in, and nothing is
    // stored then.
    int64_t userNo = 0;
    if (auto in = lobby.find(connection->connectionId); in != lobby.end()) userNo = in->second;
    if (connection->identity) {
        if (Player* player = connection->identity->GetGameObject().GetComponent<Player>()) userNo = player->UserNo;
    }
    if (userNo > 0) Database::VOK_DatabaseCleanerAccountLastOnline(userNo);
}

void NetworkManagerMMO::OnClientDisconnect_VOK_GarbageCollector(NetworkConnection*) {
    // Only when the scene has no online player left.
    if (ActorWorld::Of(RoadScene()).onlinePlayers.empty()) VOK_GarbageCollection();
}
