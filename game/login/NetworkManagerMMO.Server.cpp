/*
 * Takes a connection from login to play: it checks the account, sends the character list, creates
 * and deletes characters, and spawns the chosen one. Login, create, delete and add-player messages
 * become steps in a queue per connection. One step runs at a time, and the next starts at Finish,
 * often after a database read has come back through ReadThen. The lobby map, from connection id to
 * user number, holds who has logged in but not yet spawned: login fills it, spawning and
 * disconnecting take entries out. Reads return plain data, and scene objects are made afterwards
 * from it.
 */
#include <chrono>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/nav/SceneNavigation.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/NavMeshUtils2D.h"
#include "game/actors/Player.h"
#include "game/content/Item.h"
#include "game/login/CharacterRecord.h"
#include "game/login/Database.h"
#include "game/login/DbError.h"
#include "game/login/NetworkManagerMMO.h"

using engine::GameObject;
using engine::net::AddPlayerMessage;
using engine::net::NetworkConnection;

namespace {

constexpr const char* kVersionText = "하단의 업데이트 버튼을 누르시고 새로운 버전을 받으세요.";
constexpr const char* kUnknownAccountText = "인증되지 않은 계정입니다.";
constexpr const char* kBannedText = "무기한 사용이 정지된 계정입니다.";
// The {0} must stay in this text: HandleLoginChecked looks it up and replaces it with the number
// of days, and std::string::replace throws when the position is not found.
constexpr const char* kBannedDaysText = "{0}일간 사용이 정지된 계정입니다.";
constexpr const char* kSeriousText = "심각한 에러발생 고객센터에 문의주세요.";
// Sent when the stored online stamp is not free, while the next text is for an account that this
// server itself still holds.
constexpr const char* kOnlineStampText = "이미 접속되있는 계정입니다.";
constexpr const char* kLoggedInText = "이미 로그인되어있습니다 다시시도해주세요.";
constexpr const char* kNameText = "폰트가없어서 영 숫자만 허용됩니다.";
constexpr const char* kNameTakenText = "이미 있는 이름입니다.";
constexpr const char* kAccountFullText = "더 이상 캐릭터를 만들 수 없습니다.";
constexpr const char* kClassText = "잘못된 행위입니다.";
constexpr const char* kIndexText = "invalid character index";
// MariaDB's duplicate-key error.
constexpr unsigned kDuplicateKey = 1062;
// How far a stored position may lie from the mesh and still count as on it.
constexpr float kStalePositionDistance = 1.0f;

// The text before the first dot, so a client at "2.1" matches a server at "2.14.3". Without a dot
// find gives npos and substr keeps the whole text, so "2" matches them too.
std::string MajorVersion(const std::string& version) { return version.substr(0, version.find('.')); }

// An exception_ptr can only be looked into by throwing it again. Whatever is not a DbError counts
// as no duplicate.
bool IsDuplicateKey(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        return e.errorNumber() == kDuplicateKey;
    } catch (...) {
        return false;
    }
}

// The account's characters in list order, each with its stored state (none
// when a row went meanwhile).
std::vector<std::optional<CharacterRecord>> ReadList(int64_t UserNo) {
    std::vector<std::optional<CharacterRecord>> records;
    for (const std::string& name : Database::CharactersForAccount(UserNo))
        records.push_back(CharacterRecord::Read(name));
    return records;
}

// A new character's slot of a default item (an empty one without an item).
ItemSlot StarterSlot(const ScriptableItemAndAmount& entry) {
    if (!entry.item) return ItemSlot();
    return ItemSlot(Item(*entry.item), std::nullopt, 0, 0, 0.0f, entry.amount, 0, false, true);
}

}  // namespace

// What the reader hands to BuildList: records only, so that no scene object is needed until the
// answer is back.
struct NetworkManagerMMO::CharacterList {
    std::vector<std::optional<CharacterRecord>> records;
};

// ---- Handlers and ordering

void NetworkManagerMMO::RegisterServerHandlers() {
    // The old handlers go first, so that preparing the server again leaves one handler for each
    // message, bound to this manager.
    server.UnregisterHandler<LoginMsg>();
    server.UnregisterHandler<CharacterCreateMsg>();
    server.UnregisterHandler<CharacterDeleteMsg>();
    server.RegisterHandler<LoginMsg>([this](NetworkConnection& c, LoginMsg& m) {
        // The message is captured by copy, because the step may wait behind others and run after
        // the handler's reference has ended.
        Enqueue(c, [this, m](NetworkConnection& at) { HandleLogin(at, m); });
    });
    server.RegisterHandler<CharacterCreateMsg>([this](NetworkConnection& c, CharacterCreateMsg& m) {
        Enqueue(c, [this, m](NetworkConnection& at) { HandleCreate(at, m); });
    });
    server.RegisterHandler<CharacterDeleteMsg>([this](NetworkConnection& c, CharacterDeleteMsg& m) {
        Enqueue(c, [this, m](NetworkConnection& at) { HandleDelete(at, m); });
    });
    // The road answers add-player requests itself (a connection outside the
    // lobby is told so), and the login readies a connection through its
    // player: a ready before that is ignored without counting against it.
    server.UnregisterHandler<AddPlayerMessage>();
    server.RegisterHandler<AddPlayerMessage>(
        [this](NetworkConnection& c, AddPlayerMessage& m) { OnServerAddPlayer(c, m); });
    server.UnregisterHandler<engine::net::ReadyMessage>();
    server.RegisterHandler<engine::net::ReadyMessage>([this](NetworkConnection& c, engine::net::ReadyMessage&) {
        if (!server.isAuthorized(c) || c.isReady) return;
        server.SetClientReady(c);
    });
}

template <class Work>
void NetworkManagerMMO::RoadWork(int connectionId, Work&& work) {
    // Only the outermost piece of work is timed. Finish can start the next step inside the current
    // one, and timing both would count the inner time twice.
    if (!onRoadWork || roadWorkDepth > 0) {
        work();
        return;
    }
    // The destructor lowers the depth even when the work throws. A depth left above 0 would turn
    // the timing off for good.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    const auto start = std::chrono::steady_clock::now();
    {
        Depth outermost(roadWorkDepth);
        work();
    }
    onRoadWork(connectionId, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void NetworkManagerMMO::Enqueue(NetworkConnection& connection, std::function<void(NetworkConnection&)> step) {
    // The first message of a connection creates its queue here, not busy, so its step runs at
    // once.
    LobbyQueue& queue = lobbyQueues[connection.connectionId];
    queue.waiting.push_back(std::move(step));
    // With a step in progress the new one only waits; the Finish of that step will start it.
    if (!queue.busy) RunNext(connection.connectionId);
}

// Starts the oldest waiting step. The queue stays busy until Finish is called, which may be well
// after the step has returned, as when a read is out. A path that ends a step without Finish would
// block the connection's later messages.
void NetworkManagerMMO::RunNext(int connectionId) {
    auto found = lobbyQueues.find(connectionId);
    if (found == lobbyQueues.end()) return;
    NetworkConnection* connection = server.FindConnection(connectionId);
    if (!connection || connection->IsDisconnecting() || connection->IsClosed()) {
        // The waiting steps go with the queue, as nobody is left to answer.
        lobbyQueues.erase(found);
        return;
    }
    if (found->second.waiting.empty()) {
        found->second.busy = false;
        return;
    }
    // Taken out of the queue before it runs, because the step may call Finish, which comes back
    // into this method, or drop the connection, which erases the queue and the entry found here.
    auto step = std::move(found->second.waiting.front());
    found->second.waiting.pop_front();
    found->second.busy = true;
    RoadWork(connectionId, [&] {
        try {
            step(*connection);
        } catch (...) {
            // What a step throws ends here, so handlers may simply throw: the client is told, and
            // Finish keeps the queue from staying busy.
            SeriousError(*connection, std::current_exception());
            Finish(connectionId);
        }
    });
}

void NetworkManagerMMO::Finish(int connectionId) {
    auto found = lobbyQueues.find(connectionId);
    // A disconnect may have erased the queue while the step was under way; then there is nothing
    // to go on with.
    if (found == lobbyQueues.end()) return;
    found->second.busy = false;
    RunNext(connectionId);
}

// Runs read in the reader pool under the given key, then hands its value to then. Finish is called
// here only on an error; on success it is up to then, or to what it starts. The read should
// capture plain values and leave connection and scene to then, which gets the connection looked up
// anew.
template <class R>
void NetworkManagerMMO::ReadThen(NetworkConnection& connection, int64_t key, std::function<R()> read,
                                 std::function<void(NetworkConnection&, R&)> then) {
    // Only the id is kept. The connection may be gone by the time the answer arrives, and a kept
    // reference would dangle.
    const int id = connection.connectionId;
    auto finish = [this, id, then = std::move(then)](std::optional<R> value, std::exception_ptr error) {
        NetworkConnection* c = server.FindConnection(id);
        // A connection that went meanwhile: its answer is dropped, nothing was written.
        if (!c || c->IsDisconnecting() || c->IsClosed()) {
            lobbyQueues.erase(id);
            return;
        }
        RoadWork(id, [&] {
            if (error) {
                SeriousError(*c, error);
                Finish(id);
                return;
            }
            try {
                then(*c, *value);
            } catch (...) {
                SeriousError(*c, std::current_exception());
                Finish(id);
            }
        });
    };
    DbReaderPool* readers = Database::Current().readers();
    if (!readers) {
        // No server writer yet (a tool, a test without a start): read here.
        std::optional<R> value;
        std::exception_ptr error;
        try {
            value = read();
        } catch (...) {
            error = std::current_exception();
        }
        finish(std::move(value), error);
        return;
    }
    // finish holds this, and the answer may come after the manager is gone. The weak pointer
    // cannot be locked once nothing owns alive any more, and the answer is then dropped.
    std::weak_ptr<bool> token = alive;
    readers->Read<R>(key, std::move(read), [token, finish](std::optional<R> value, std::exception_ptr error) {
        if (token.lock()) finish(std::move(value), error);
    });
}

// The details of the error go to the log only. The client gets a fixed text and is disconnected.
void NetworkManagerMMO::SeriousError(NetworkConnection& connection, const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        engine::Log::Error("login road of connection " + std::to_string(connection.connectionId) +
                           " failed: " + e.what());
    } catch (...) {
        engine::Log::Error("login road of connection " + std::to_string(connection.connectionId) + " failed");
    }
    ServerSendError(connection, kSeriousText, true);
}

void NetworkManagerMMO::ServerSendError(NetworkConnection& connection, const std::string& text, bool disconnect) {
    connection.Send(ErrorMsg{text, disconnect});
    if (!disconnect) return;
    // Closed once the error is flushed; a peer that holds it up is cut off.
    const int id = connection.connectionId;
    connection.Disconnect();
    // The id in the timer's name keeps the closings of two failing connections apart. The
    // connection is looked up again when the timer fires, since it may have left on its own.
    ScheduleOnce("CloseAfterError" + std::to_string(id), errorCloseDelay, [this, id] {
        if (NetworkConnection* c = server.FindConnection(id); c && !c->IsClosed()) c->Channel().Abort("error sent");
    });
}

// ---- Login

void NetworkManagerMMO::HandleLogin(NetworkConnection& connection, const LoginMsg& message) {
    const int id = connection.connectionId;
    // A connection counts as logged in with a lobby entry or with a player. A repeated login is
    // only logged and skipped; the connection stays.
    if (lobby.contains(id) || connection.identity) {
        engine::Log::Warning("LoginMsg ignored: connection " + std::to_string(id) + " is already logged in");
        Finish(id);
        return;
    }
    if (message.version.empty() || MajorVersion(message.version) != MajorVersion(applicationVersion)) {
        ServerSendError(connection, kVersionText, true);
        Finish(id);
        return;
    }
    const std::string account = message.account;
    // Keyed by the connection id, because the user number is only learned by this very read. The
    // later reads use the user number as their key.
    ReadThen<LoginCheck>(
        connection, id,
        [account] {
            LoginCheck check;
            check.valid = Database::IsValidAccount(account);
            // The other fields need no value here: HandleLoginChecked tests valid first and stops
            // at anything but 0.
            if (check.valid != 0) return check;
            check.UserNo = Database::getUserNo(account);
            if (check.UserNo != 0) check.onlineFree = Database::UserOnlineCheck(check.UserNo);
            return check;
        },
        [this, message](NetworkConnection& c, LoginCheck& check) { HandleLoginChecked(c, message, check); });
}

// A valid of 0 lets the login go on, -1 is an unknown account, 100 a ban without end, and another
// number the days of a ban: 7 puts "7" in place of {0}. The tests for -1 and 100 must stay ahead
// of the one for other numbers, or they would be shown as days.
void NetworkManagerMMO::HandleLoginChecked(NetworkConnection& connection, const LoginMsg& message,
                                           const LoginCheck& check) {
    const int id = connection.connectionId;
    if (check.valid == -1) {
        // Only a prefix of the identity: the full hash is the account's key.
        engine::Log::Warning("invalid account or password for: " + message.account.substr(0, 8) + " (connection " +
                             std::to_string(id) + ")");
        ServerSendError(connection, kUnknownAccountText, true);
    } else if (check.valid == 100) {
        ServerSendError(connection, kBannedText, true);
    } else if (check.valid != 0) {
        std::string text = kBannedDaysText;
        text.replace(text.find("{0}"), 3, std::to_string(check.valid));
        ServerSendError(connection, text, true);
    } else if (check.UserNo == 0) {
        ServerSendError(connection, kSeriousText, true);
    } else if (!check.onlineFree) {
        ServerSendError(connection, kOnlineStampText, true);
    } else if (AccountLoggedIn(check.UserNo)) {
        // Both sides lose their connection: the newcomer is told to try again, and the session
        // that holds the account is dropped to make room for that next try.
        ServerSendError(connection, kLoggedInText, true);
        LogoutUserLoby(check.UserNo);
    } else {
        // Done before the list is read, so that from here on AccountLoggedIn finds the account and
        // a second login is turned away even while the read is out.
        Database::UserOnlineSave(check.UserNo, true);
        lobby[id] = check.UserNo;
        connection.isAuthenticated = true;
        SendCharacterList(connection, check.UserNo, [this, message] {
            HookRegistry<NetworkManagerMMO>::Invoke(this, "OnServerLogin_", HookArgs{message});
        });
        // No Finish on this path: SendCharacterList calls it when the list is out. The one below
        // serves the refusals.
        return;
    }
    Finish(id);
}

// Both places are searched because spawning takes the account out of the lobby, after which only
// its online player shows that it is in use.
bool NetworkManagerMMO::AccountLoggedIn(int64_t UserNo) const {
    for (const auto& [id, userNo] : lobby)
        if (userNo == UserNo) return true;
    for (const auto& [name, player] : ActorWorld::Of(RoadScene()).onlinePlayers)
        if (player->UserNo == UserNo) return true;
    return false;
}

// Drops the account's playing connection and its lobby connection. The result speaks of the lobby
// only: true when an entry was found there, false even if a player was dropped.
bool NetworkManagerMMO::LogoutUserLoby(int64_t UserNo) {
    for (const auto& [name, player] : ActorWorld::Of(RoadScene()).onlinePlayers) {
        if (player->UserNo != UserNo) continue;
        if (NetworkConnection* owner = player->ConnectionToClient()) DropConnection(owner->connectionId);
        // Leaves the loop right after the drop, because disconnecting may change the map being
        // walked. The lobby loop below returns for the same reason: the drop erases the entry it
        // stands on.
        break;
    }
    for (const auto& [id, userNo] : lobby) {
        if (userNo != UserNo) continue;
        DropConnection(id);
        return true;
    }
    return false;
}

// ---- The character list

CharactersAvailableMsg NetworkManagerMMO::BuildList(const CharacterList& list) {
    // The message is filled from real players, so each record is loaded into the scene for a
    // moment. They must live until Load has read them and are destroyed right after.
    std::vector<Player*> players;
    for (const std::optional<CharacterRecord>& record : list.records) {
        if (!record) continue;
        if (Player* player = Database::CharacterLoad(*record, GetPlayerClasses(), RoadScene())) {
            // A preview only: it never starts, and goes at the end of the frame.
            player->GetGameObject().SetActive(false);
            players.push_back(player);
        }
    }
    CharactersAvailableMsg message;
    message.Load(players);
    for (Player* player : players) RoadScene().Destroy(player->GetGameObject());
    return message;
}

// Reads and builds in one go on the caller's thread, outside the queue. SendCharacterList is the
// way for a step.
CharactersAvailableMsg NetworkManagerMMO::MakeCharactersAvailableMessage(int64_t UserNo) {
    return BuildList(CharacterList{ReadList(UserNo)});
}

// The last stage of a login, a creation or a deletion. It ends the step itself, so a caller must
// not call Finish after it.
void NetworkManagerMMO::SendCharacterList(NetworkConnection& connection, int64_t UserNo, std::function<void()> after) {
    ReadThen<CharacterList>(
        connection, UserNo, [UserNo] { return CharacterList{ReadList(UserNo)}; },
        [this, after](NetworkConnection& c, CharacterList& list) {
            c.Send(BuildList(list));
            // Runs after the list is sent and before the next step may start. If it throws,
            // ReadThen reports the error and ends the step.
            if (after) after();
            Finish(c.connectionId);
        });
}

// ---- Creation and deletion: their writes are done before the fresh list goes out.

std::optional<int64_t> NetworkManagerMMO::LobbyUserNo(NetworkConnection& connection, const std::string& refusal) {
    // When this returns nothing, the refusal is sent and the step is already finished, so the
    // caller only has to return.
    auto in = lobby.find(connection.connectionId);
    if (in != lobby.end()) return in->second;
    ServerSendError(connection, refusal, true);
    Finish(connection.connectionId);
    return std::nullopt;
}

// Makes a player from the class template, gives it its starting state, stores it through the
// normal save and destroys it again. A refusal keeps the connection in the lobby; a thrown error
// goes to RunNext, which disconnects it.
void NetworkManagerMMO::HandleCreate(NetworkConnection& connection, const CharacterCreateMsg& message) {
    const int id = connection.connectionId;
    const std::optional<int64_t> inLobby = LobbyUserNo(connection, "CharacterCreate: not in lobby");
    if (!inLobby) return;
    const int64_t UserNo = *inLobby;
    const auto& classes = GetPlayerClasses();
    std::string refusal;
    // The first test that fails picks the answer. With a limit of 4, an account with 3 characters
    // may make one more and one with 4 may not; with 3 classes, the indexes 0 to 2 pass.
    if (!IsAllowedCharacterName(message.name)) {
        refusal = kNameText;
    } else if (Database::CharacterExists(message.name)) {
        refusal = kNameTakenText;
    } else if (static_cast<int32_t>(Database::CharactersForAccount(UserNo).size()) >= characterLimit) {
        refusal = kAccountFullText;
    } else if (message.classIndex < 0 || message.classIndex >= static_cast<int32_t>(classes.size())) {
        refusal = kClassText;
    }
    if (!refusal.empty()) {
        ServerSendError(connection, refusal, false);
        Finish(id);
        return;
    }

    // The account's queued writes first, so the fresh list is the stored one.
    Database::WaitForAccount(UserNo);
    const engine::Template& playerClass = *classes[static_cast<size_t>(message.classIndex)];
    GameObject& object = RoadScene().Instantiate(playerClass);
    // Made to be stored, never to play: it never starts.
    object.SetActive(false);
    Player* player = object.GetComponent<Player>();
    if (!player) {
        RoadScene().Destroy(object);
        throw std::runtime_error("the class template " + playerClass.Name() + " holds no player");
    }
    object.SetName(message.name);
    player->UserNo = UserNo;
    player->SetClassName(playerClass.Name());
    GameObject& start = GetStartPositionFor(playerClass.Name());
    object.GetTransform().SetPosition(start.GetTransform().Position());
    object.GetTransform().SetEulerAngles(start.GetTransform().EulerAngles());
    // Fills every slot up to inventorySize. With 30 slots and 2 default items, slots 0 and 1 take
    // the items and 2 to 29 are added empty; default items beyond the size are left out.
    for (int32_t i = 0; i < player->inventorySize; ++i) {
        const bool hasDefault = i < static_cast<int32_t>(player->defaultItems.size());
        player->inventory.Add(hasDefault ? StarterSlot(player->defaultItems[static_cast<size_t>(i)]) : ItemSlot());
    }
    for (const EquipmentInfo& info : player->equipmentInfo) player->equipment.Add(StarterSlot(info.defaultItem));
    player->SetHealth(player->healthMax());
    player->SetMana(player->manaMax());
    // Tells the two kinds of failure apart: before the insert a duplicate key means that the name
    // is taken, after it there is a row that has to be removed again.
    bool inserted = false;
    try {
        // The hooks run before the insert, so what they change on the player is stored with it.
        HookRegistry<NetworkManagerMMO>::Invoke(this, "OnServerCharacterCreate_", HookArgs{message, player});
        Database::CharacterInsert(*player);
        inserted = true;
        Database::CharacterSave(*player, true, true, true);
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        RoadScene().Destroy(object);
        if (!inserted && IsDuplicateKey(error)) {
            // Another server took the name meanwhile.
            ServerSendError(connection, kNameTakenText, false);
            Finish(id);
            return;
        }
        // No row without its parts.
        if (inserted) {
            try {
                Database::CharacterDelete(message.name);
            } catch (const std::exception& e) {
                engine::Log::Error("the half-made character " + message.name + " could not be removed: " + e.what());
            }
        }
        // Goes on to RunNext, which logs it, answers the client and ends the step. Calling Finish
        // here as well would end it twice.
        std::rethrow_exception(error);
    }
    RoadScene().Destroy(object);
    SendCharacterList(connection, UserNo);
}

void NetworkManagerMMO::HandleDelete(NetworkConnection& connection, const CharacterDeleteMsg& message) {
    const int id = connection.connectionId;
    const std::optional<int64_t> inLobby = LobbyUserNo(connection, "CharacterDelete: not in lobby");
    if (!inLobby) return;
    const int64_t UserNo = *inLobby;
    // The client sends a position, not a name, and it is looked up in the account's own names read
    // just now. With 2 characters, 0 and 1 are accepted.
    const std::vector<std::string> names = Database::CharactersForAccount(UserNo);
    if (message.value < 0 || message.value >= static_cast<int32_t>(names.size())) {
        ServerSendError(connection, kIndexText, false);
        Finish(id);
        return;
    }
    Database::CharacterDelete(names[static_cast<size_t>(message.value)]);
    HookRegistry<NetworkManagerMMO>::Invoke(this, "OnServerCharacterDelete_", HookArgs{message});
    SendCharacterList(connection, UserNo);
}

// ---- Spawning

void NetworkManagerMMO::OnServerAddPlayer(NetworkConnection& connection, AddPlayerMessage& request) {
    Enqueue(connection, [this, extra = request.extra](NetworkConnection& c) { HandleAddPlayer(c, extra); });
}

void NetworkManagerMMO::HandleAddPlayer(NetworkConnection& connection,
                                        const std::optional<std::vector<uint8_t>>& extra) {
    const int id = connection.connectionId;
    if (!lobby.contains(id)) engine::Log::Warning("AddPlayer: not in lobby " + connection.Address());
    const std::optional<int64_t> inLobby = LobbyUserNo(connection, "AddPlayer: not in lobby");
    if (!inLobby) return;
    const std::optional<int32_t> index = AddPlayerIndex::From(extra);
    if (!index) {
        // A request without a readable index ends quietly: no answer is sent, and the connection
        // stays in the lobby.
        Finish(id);
        return;
    }
    const int64_t UserNo = *inLobby;
    struct Selected {
        size_t count = 0;
        std::optional<CharacterRecord> record;
    };
    const int32_t at = *index;
    // Finding the name and reading its record happen in one read. A record that is still missing
    // for a good index means the row went in between, and it gets the same answer as a bad index.
    ReadThen<Selected>(
        connection, UserNo,
        [UserNo, at] {
            Selected selected;
            const std::vector<std::string> names = Database::CharactersForAccount(UserNo);
            selected.count = names.size();
            if (at >= 0 && at < static_cast<int32_t>(names.size()))
                selected.record = CharacterRecord::Read(names[static_cast<size_t>(at)]);
            return selected;
        },
        [this, UserNo, at, extra](NetworkConnection& c, Selected& selected) {
            if (at < 0 || at >= static_cast<int32_t>(selected.count) || !selected.record) {
                engine::Log::Warning("invalid character index: " + std::to_string(UserNo) + " " + std::to_string(at));
                ServerSendError(c, kIndexText, false);
                Finish(c.connectionId);
                return;
            }
            Player* player = Database::CharacterLoad(*selected.record, GetPlayerClasses(), RoadScene());
            if (!player) throw std::runtime_error("character " + selected.record->name + " could not be loaded");
            // The place is settled before the player is given to the connection, so a stale
            // position is not what it starts with.
            KeepStartPositionIfStale(*player);
            if (!server.AddPlayerForConnection(c, player->GetGameObject())) {
                // The layer did not take the player, so the object is removed here. The lobby
                // entry stays, and the client may ask again.
                RoadScene().Destroy(player->GetGameObject());
                Finish(c.connectionId);
                return;
            }
            AddPlayerMessage request{extra};
            HookRegistry<NetworkManagerMMO>::Invoke(this, "OnServerAddPlayer_", HookArgs{UserNo, player, &c, request});
            // Erased after the hooks, which can still find the account in the lobby. From here on
            // a create, delete or add-player request of this connection is refused as outside the
            // lobby.
            lobby.erase(c.connectionId);
            Finish(c.connectionId);
        });
}

void NetworkManagerMMO::KeepStartPositionIfStale(Player& player) const {
    auto* navigation = RoadScene().FindService<engine::nav::SceneNavigation>();
    // Without a built mesh there is nothing to measure against, and the stored position is kept.
    if (!navigation || !navigation->Mesh().IsBuilt()) return;
    engine::Transform& transform = player.GetGameObject().GetTransform();
    engine::nav::NavMeshHit hit;
    const engine::Vector3 at = NavMeshUtils2D::ProjectTo3D(transform.Position().XY());
    // A position 0.6 from the mesh is kept as stored, one 3 away is not. The hit is not used: a
    // near position is not moved onto the mesh.
    if (navigation->Mesh().SamplePosition(at, hit, kStalePositionDistance, engine::nav::kAllAreas)) return;
    // The map changed under the stored position: start over at the class's place.
    GameObject& start = GetStartPositionFor(player.className);
    transform.SetPosition(start.GetTransform().Position());
    // The agent was made at the stale point; it would walk the player back.
    if (player.agent) player.agent->Warp(start.GetTransform().Position().XY());
}

// ---- Disconnect

void NetworkManagerMMO::OnServerDisconnect(NetworkConnection& connection) {
    // The order matters: the player is saved while the connection still has it, the hooks run
    // while the lobby entry exists, since the database cleaner's hook reads the account from it,
    // and only then are the entries erased and the layer told.
    if (connection.identity) {
        if (Player* player = connection.identity->GetGameObject().GetComponent<Player>())
            Database::CharacterSave(*player, false, false, false);
    }
    HookRegistry<NetworkManagerMMO>::Invoke(this, "OnServerDisconnect_", HookArgs{&connection});
    lobby.erase(connection.connectionId);
    // A read still out for it finds the connection gone and is dropped.
    lobbyQueues.erase(connection.connectionId);
    NetworkManager::OnServerDisconnect(connection);
    connection.Disconnect();
}
