#include "game/login/Database.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/actors/Player.h"
#include "game/content/NetworkClock.h"
#include "game/login/CharacterRecord.h"
#include "game/login/DbError.h"

namespace {

// The unit carries the snapshot; the writer builds its statements.
QueryUnit SaveUnit(Player& player) {
    DatabaseInstance& db = Database::Current();
    auto record = std::make_shared<const CharacterRecord>(CharacterRecord::Of(player, NetworkClock::Time()));
    // The warehouse's flags are cleared now, on the main thread; its changed slots go along.
    auto changed = std::make_shared<const std::vector<CharacterRecord::StoredSlot>>(
        Database::WarehouseTakeChanged(player.VOK_playerWarehouse));
    QueryUnit unit;
    unit.userNo = player.UserNo;
    unit.build = [record, changed, now = db.UtcNow()] {
        std::vector<QueryData> statements = record->SaveStatements(now);
        for (auto& q : Database::WarehouseStatements(record->UserNo, *changed, record->warehouse))
            statements.push_back(std::move(q));
        return statements;
    };
    return unit;
}

}  // namespace

int64_t Database::CharacterInsert(Player& player) {
    WaitForAccount(player.UserNo);
    const QueryData insert = CharacterRecord::Of(player, NetworkClock::Time()).InsertStatement();
    int64_t id = 0;
    Transaction([&](DbConnection& c) { id = static_cast<int64_t>(c.Run(insert.SQL, insert.parameters).insertId()); });
    player.CharNo = id;
    return id;
}

void Database::CharacterSave(Player& player, bool online, bool UserOnline) {
    CharacterSave(player, online, true, UserOnline);
}

void Database::CharacterSave(Player& player, bool /*online*/, bool /*useTransaction*/, bool isUserOnline) {
    QueryUnit unit = SaveUnit(player);
    if (isUserOnline) {
        WaitForAccount(player.UserNo);
        RunNow(std::move(unit));
    } else {
        Write(std::move(unit));
    }
    UserOnlineSave(player.UserNo, isUserOnline);
}

void Database::CharacterSaveMany(const std::vector<Player*>& players, bool /*online*/) {
    std::vector<QueryUnit> units;
    units.reserve(players.size());
    for (Player* player : players)
        if (player) units.push_back(SaveUnit(*player));
    if (QueuedQueries* queue = Current().queryQueue()) {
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
    engine::GameObject& object = scene.Instantiate(*found);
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
