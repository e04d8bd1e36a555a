#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "engine/core/Settings.h"
#include "engine/core/Vector2.h"
#include "engine/net/NetworkManager.h"
#include "game/actors/ActorSettings.h"
#include "game/content/HookRegistry.h"
#include "game/login/LoginMessages.h"

class DbReaderPool;
class Player;
class UIPopup;
struct PVPMatchingInfo;
class VOK_Tmpl_DatabaseCleaner;
class VOK_Tmpl_Jukebox;

enum class NetworkState { Offline = 0, Handshake = 1, Lobby = 2, World = 3 };

struct ServerInfo {
    std::string name;
    std::string ip;
};

// The scene's one network manager: the layer's manager as a component of the
// world scene's manager object (so its named timers are the engine's), with
// the game's settings, the server's start and stop sequences, housekeeping
// timers, the login road with its lobby, and the client's connection state.
// Other code reaches it through the layer's singleton (Singleton()); the
// road itself only ever uses its own server and client, so tests may run a
// server manager and client managers side by side.
class NetworkManagerMMO : public engine::Component, public engine::net::NetworkManager {
public:
    // ---- Settings and state, in the order of the settings table
    float auctionHouseInitialProcess = 15;
    float auctionHouseProcessInterval = 900;
    bool isNotMain = false;
    // The database settings are the database layer's own (DatabaseSettings).
    const VOK_Tmpl_DatabaseCleaner* DatabaseCleaner = nullptr;
    const VOK_Tmpl_Jukebox* jukeboxTemplate = nullptr;
    NetworkState state = NetworkState::Offline;
    // Server: connections (by id) that logged in and have no player yet.
    std::map<int, int64_t> lobby;
    UIPopup* uiPopup = nullptr;
    std::string loginAccount;
    // Never set: the login uses the platform account only.
    std::string loginPassword;
    std::vector<ServerInfo> serverList{{"Local", "localhost"}};
    int32_t selection = -1;
    std::vector<engine::Handle<engine::GameObject>> selectionLocations;
    engine::Handle<engine::GameObject> selectionCameraLocation;
    int32_t characterLimit = 4;
    int32_t characterNameMaxLength = 16;
    int32_t accountMaxLength = 16;
    float saveInterval = 120;
    float resetUserBoard = 20;
    float keepAliveSec = 40;
    float pvpResetTime = 10;
    std::vector<const PVPMatchingInfo*> PVPs;
    std::optional<CharactersAvailableMsg> charactersAvailableMsg;

    // ---- Ours
    // Put in front of the platform user id to salt the login hash; the same
    // in every client, and no secret (the server never needs it).
    std::string loginSalt = std::string(DefaultLoginSalt);
    static constexpr const char* DefaultLoginSalt = "HaneulLoginSalt1";
    // What the client sends and the server compares (the part before the
    // first dot): the application's version.
    std::string applicationVersion;
    // Seconds an error that disconnects may take to flush before the
    // connection is closed anyway.
    double errorCloseDelay = 1.0;
    // Sends the user board's texts to a player's client; the board's call
    // comes with the NPC features, which set it.
    std::function<void(Player&, const std::vector<std::string>&)> sendUserBoard;
    // Measurement only (the swarm benchmark): told the main-thread seconds of
    // each piece of a connection's login road, a lobby step or a read's
    // completion, spawn included. Unset, nothing is timed.
    std::function<void(int connectionId, double seconds)> onRoadWork;

    NetworkManagerMMO();
    ~NetworkManagerMMO() override;

    // The layer's singleton, read as this class (none when it is another manager).
    static NetworkManagerMMO* Singleton();

    // Declares the manager's settings (the database's are declared apart).
    static void DeclareSettings(engine::Settings& settings);
    // Takes them; refuses (SettingsError) a value out of range, naming it.
    // The tolerances of the server's checks of reported movement, given to
    // the scene's actors when the server starts.
    ActorSettings actorSettings;
    void ApplySettings(const engine::Settings& settings);

    static void RegisterHooks(HookRegistrar<NetworkManagerMMO>& hooks);

    // The scene's fields: "playerTemplates" and "spawnTemplates" (template
    // resource paths, each checked to name a template), "DatabaseCleaner" (the
    // cleaner's settings asset), "selectionLocations" (names of the manager
    // object's children, in order) and "selectionCameraLocation" (a child's path).
    // The settings above stay the program's (ApplySettings).
    static void DeclareFields(engine::FieldTable& fields);

    // ---- Modes (in place of the layer's, which run them)
    void StartServer();
    void StopServer();
    void StartHost();
    void StopHost();
    bool isNetworkActive() const { return IsNetworkActive(); }

    // ---- Operations
    static void Quit();
    bool IsAllowedCharacterName(const std::string& name) const;
    bool IsAllowedAccountName(const std::string& name) const;
    // The player classes, loaded once from the configured templates in order;
    // a class is named by its template (the class name stored on characters).
    const std::vector<const engine::Template*>& GetPlayerClasses();
    void ClearPreviews();
    engine::GameObject& GetNearestStartPosition(engine::Vector2 from) const;
    // Sets the TCP port; on any other transport logs the error and changes nothing.
    void SetTransportPort(uint16_t port);
    void SetTcpTransportPort(uint16_t port) { SetTransportPort(port); }
    // The host's own transport is in-process; a test may pretend the same.
    bool usesLocalTransport = false;

    // ---- Server road
    void ServerSendError(engine::net::NetworkConnection& connection, const std::string& text, bool disconnect);
    bool AccountLoggedIn(int64_t UserNo) const;
    bool LogoutUserLoby(int64_t UserNo);
    // Synchronous: reads on the calling thread (tools, tests).
    CharactersAvailableMsg MakeCharactersAvailableMessage(int64_t UserNo);
    engine::GameObject& GetStartPositionFor(const std::string& className) const;
    // The disconnect handling of a connection that stays in the table (the
    // double login and the sweep remove it afterwards).
    void OnServerDisconnect(engine::net::NetworkConnection& connection) override;
    void OnServerAddPlayer(engine::net::NetworkConnection& connection, engine::net::AddPlayerMessage& request) override;

    // ---- Timers
    void SavePlayers();
    void ResetUserBoards();
    void KeepAlive();
    // The PVP match update comes with the PVP features.
    void PVPReset() {}
    static void VOK_GarbageCollection();

    // ---- Client road
    void OnClientConnect(engine::net::NetworkConnection& connection) override;
    void OnClientDisconnect(engine::net::NetworkConnection& connection) override;
    // The login marks the connection ready and the selection screen asks for the player.
    void OnClientSceneChanged() override {}
    // The client's handlers of the server's lobby messages.
    void OnCharactersAvailable(CharactersAvailableMsg& message);
    void OnError(ErrorMsg& message);
    // The lobby's preference of the last selected character.
    static constexpr const char* SelectionPreference = "SelectableCharacter";

protected:
    void OnCreate() override;
    void Tick() override;
    void OnStartServer() override;
    void OnStartClient() override;

private:
    // The authored selection locations, bound to the children of those names at creation.
    std::vector<std::string> selectionLocationNames;
    void BindSelectionLocations();

    struct LobbyQueue {
        std::deque<std::function<void(engine::net::NetworkConnection&)>> waiting;
        bool busy = false;
    };
    struct LoginCheck {
        int32_t valid = 0;
        int64_t UserNo = 0;
        bool onlineFree = true;
    };
    struct CharacterList;

    void PrepareServer();
    // The server steps, then the layer's start; the timers go again when it fails.
    void StartPrepared(const std::function<void()>& layerStart);
    // Refuses a spawnable template whose player movement would tick after its
    // Player, naming it (std::invalid_argument).
    void CheckSpawnTemplates() const;
    void RegisterServerHandlers();
    void CancelServerTimers();
    engine::Scene& RoadScene() const;
    Player* LocalPlayer() const;

    // Lobby messages of a connection run one at a time, in order: each step
    // ends with Finish or hands over to a read whose completion does.
    void Enqueue(engine::net::NetworkConnection& connection, std::function<void(engine::net::NetworkConnection&)> step);
    void RunNext(int connectionId);
    void Finish(int connectionId);
    template <class R>
    void ReadThen(engine::net::NetworkConnection& connection, int64_t key, std::function<R()> read,
                  std::function<void(engine::net::NetworkConnection&, R&)> then);
    void SeriousError(engine::net::NetworkConnection& connection, const std::exception_ptr& error);
    // Runs one piece of a connection's road, timed for onRoadWork when it is
    // the outermost piece (a step that finishes runs the next one inside it).
    template <class Work>
    void RoadWork(int connectionId, Work&& work);
    int roadWorkDepth = 0;

    // The connection's account when it is in the lobby; otherwise the refusal
    // goes out with disconnect and the step is finished.
    std::optional<int64_t> LobbyUserNo(engine::net::NetworkConnection& connection, const std::string& refusal);
    void HandleLogin(engine::net::NetworkConnection& connection, const LoginMsg& message);
    void HandleLoginChecked(engine::net::NetworkConnection& connection, const LoginMsg& message,
                            const LoginCheck& check);
    void HandleCreate(engine::net::NetworkConnection& connection, const CharacterCreateMsg& message);
    void HandleDelete(engine::net::NetworkConnection& connection, const CharacterDeleteMsg& message);
    void HandleAddPlayer(engine::net::NetworkConnection& connection, const std::optional<std::vector<uint8_t>>& extra);
    // Reads the account's list off the main thread, then sends it.
    void SendCharacterList(engine::net::NetworkConnection& connection, int64_t UserNo,
                           std::function<void()> after = nullptr);
    CharactersAvailableMsg BuildList(const CharacterList& list);

public:
    // Runs the disconnect handling of a connection, then drops it from the table.
    void DropConnection(int connectionId);

private:
    void KeepStartPositionIfStale(Player& player) const;

    void ShowPopup(const std::string& text);
    void LoadPreview(engine::GameObject& location, const engine::Template& playerClass, const CharacterPreview& preview,
                     int32_t index);
    void RestoreSelection();

    // Example and placeholder hooks are not built; these are the present ones.
    void OnStartServer_VOK_DatabaseCleaner();
    void OnStartServer_VOK_GarbageCollector();
    void OnServerDisconnect_VOK_DatabaseCleaner(engine::net::NetworkConnection* connection);
    void OnClientDisconnect_VOK_GarbageCollector(engine::net::NetworkConnection* connection);

    std::map<int, LobbyQueue> lobbyQueues;
    // Completions of reads of a manager already gone must not run.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
