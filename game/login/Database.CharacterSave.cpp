#include "game/login/Database.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/actors/Player.h"
#include "game/content/NetworkClock.h"
#include "game/login/CharacterRecord.h"
#include "game/login/DbError.h"

namespace {

// What a queued save carries to the writer, in one allocation: the snapshot,
// the warehouse's changed slots and the UTC time of the save.
struct SaveSnapshot {
    CharacterRecord record;
    std::vector<CharacterRecord::StoredSlot> changedWarehouse;
    int64_t utcNow = 0;
};

// The unit carries the snapshot; the writer builds its statements. The clocks
// are read once by the caller, for every player of a save.
QueryUnit SaveUnit(Player& player, double networkNow, int64_t utcNow) {
    // The warehouse's flags are cleared now, on the main thread; its changed slots go along.
    auto save = std::make_shared<const SaveSnapshot>(
        SaveSnapshot{CharacterRecord::SavedOf(player, networkNow),
                     Database::WarehouseTakeChanged(player.VOK_playerWarehouse), utcNow});
    QueryUnit unit;
    unit.userNo = player.UserNo;
    unit.build = [save = std::move(save)] {
        const CharacterRecord& record = save->record;
        std::vector<QueryData> statements = record.SaveStatements(save->utcNow);
        for (auto& q : Database::WarehouseStatements(record.UserNo, save->changedWarehouse, record.warehouse))
            statements.push_back(std::move(q));
        return statements;
    };
    return unit;
}

}  // namespace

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
    QueryUnit unit = SaveUnit(player, NetworkClock::Time(), Current().UtcNow());
    if (isUserOnline) {
        WaitForAccount(player.UserNo);
        RunNow(std::move(unit));
    } else {
        Write(std::move(unit));
    }
    UserOnlineSave(player.UserNo, isUserOnline);
}

void Database::CharacterSaveMany(const std::vector<Player*>& players, bool /*online*/) {
    DatabaseInstance& db = Current();
    const double networkNow = NetworkClock::Time();
    const int64_t utcNow = db.UtcNow();
    std::vector<QueryUnit> units;
    units.reserve(players.size());
    for (Player* player : players)
        if (player) units.push_back(SaveUnit(*player, networkNow, utcNow));
    if (QueuedQueries* queue = db.queryQueue()) {
        queue->Queue(std::move(units));
        return;
    }
    // Before the server runs: each character in its own transaction still.
    for (auto& unit : units) {
        try {
            RunNow(std::move(unit));
        } catch (const DbUnavailableError&) {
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
