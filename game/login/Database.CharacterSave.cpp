/*
 * Inserts, saves and loads whole characters. A save first takes a snapshot of the player and then
 * runs it at once or queues it, and the SQL is built from the snapshot when the unit runs. A new
 * character needs CharacterInsert before its first save, because that sets its number. A load goes
 * the other way: it reads the record, finds the class template by name, makes the object in the
 * scene and applies the record to it.
 */
#include "game/login/Database.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/actors/Player.h"
#include "game/content/NetworkClock.h"
#include "game/login/CharacterRecord.h"
#include "game/login/CharacterSaveSnapshot.h"
#include "game/login/DbError.h"

namespace {

// The unit carries the snapshot; the writer builds its statements. The clocks
// and the item names' table are shared by every player of a save.
QueryUnit SaveUnit(Player& player, double networkNow, int64_t utcNow,
                   const std::shared_ptr<CharacterSaveSnapshot::Names>& names) {
    // Taken during the call, so changes made to the player afterwards belong to the next save.
    auto save =
        std::make_shared<const CharacterSaveSnapshot>(CharacterSaveSnapshot::Of(player, networkNow, utcNow, names));
    QueryUnit unit;
    unit.userNo = player.UserNo;
    // Holds the snapshot and not the player, who may be gone from the scene by the time the unit
    // runs.
    unit.build = [save = std::move(save)] { return save->Statements(); };
    return unit;
}

}  // namespace

// Writes the character's own row only; the lists follow with the first save. The new number is
// also set on the player.
int64_t Database::CharacterInsert(Player& player) {
    WaitForAccount(player.UserNo);
    const QueryData insert = CharacterRecord::SavedOf(player, NetworkClock::Time()).InsertStatement();
    int64_t id = 0;
    Transaction([&](DbConnection& c) { id = static_cast<int64_t>(c.Run(insert.SQL, insert.parameters).insertId()); });
    player.CharNo = id;
    return id;
}

void Database::CharacterSave(Player& player, bool online, bool UserOnline) {
    CharacterSave(player, online, true, UserOnline);
}

void Database::CharacterSave(Player& player, bool /*online*/, bool /*useTransaction*/, bool isUserOnline) {
    QueryUnit unit =
        SaveUnit(player, NetworkClock::Time(), Current().UtcNow(), std::make_shared<CharacterSaveSnapshot::Names>());
    if (isUserOnline) {
        // Older saves of this account may still be queued. Without the wait they could run after
        // this one and put old values back.
        WaitForAccount(player.UserNo);
        RunNow(std::move(unit));
    } else {
        Write(std::move(unit));
    }
    UserOnlineSave(player.UserNo, isUserOnline);
}

// All players are saved with the same two times. Null entries are skipped, and each player gets a
// unit of their own, so one failure does not undo the others.
void Database::CharacterSaveMany(const std::vector<Player*>& players, bool /*online*/) {
    DatabaseInstance& db = Current();
    const double networkNow = NetworkClock::Time();
    const int64_t utcNow = db.UtcNow();
    const auto names = std::make_shared<CharacterSaveSnapshot::Names>();
    std::vector<QueryUnit> units;
    units.reserve(players.size());
    for (Player* player : players)
        if (player) units.push_back(SaveUnit(*player, networkNow, utcNow, names));
    if (QueuedQueries* queue = db.queryQueue()) {
        queue->Queue(std::move(units));
        return;
    }
    // Before the server runs: each character in its own transaction still.
    for (auto& unit : units) {
        try {
            RunNow(std::move(unit));
        } catch (const DbUnavailableError&) {
            // Ends the loop, unlike other errors: when the database cannot be reached, the caller
            // is told.
            throw;
        } catch (const std::exception&) {
            // Logged by the statement; the others are saved regardless.
        }
    }
}

Player* Database::CharacterLoad(const std::string& characterName, const std::vector<const engine::Template*>& classes,
                                engine::Scene& scene) {
    auto record = CharacterRecord::Read(characterName);
    if (!record) return nullptr;
    return CharacterLoad(*record, classes, scene);
}

Player* Database::CharacterLoad(const CharacterRecord& record, const std::vector<const engine::Template*>& classes,
                                engine::Scene& scene) {
    const engine::Template* found = nullptr;
    // The loop does not stop at a match, so if two templates share the name, the last one is used.
    // Null entries are skipped.
    for (const engine::Template* t : classes)
        if (t && t->Name() == record.className) found = t;
    if (!found) {
        engine::Log::Warning("Character " + record.name + " has the class " + record.className +
                             ", which is not among the player classes");
        return nullptr;
    }
    // Made where it stands: an agent created at the origin would pull it back there.
    engine::GameObject& object = scene.Instantiate(*found, {record.x, record.y, 0.0f}, {0.0f, 0.0f, 0.0f});
    Player* player = object.GetComponent<Player>();
    if (!player) {
        // Removed before returning, so a failed load leaves no object in the scene; the handler
        // below does the same when applying the record throws.
        scene.Destroy(object);
        engine::Log::Warning("The class template " + record.className + " holds no player");
        return nullptr;
    }
    try {
        record.ApplyTo(*player, NetworkClock::Time());
    } catch (...) {
        scene.Destroy(object);
        throw;
    }
    return player;
}
