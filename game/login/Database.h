#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "game/content/HookRegistry.h"
#include "game/content/SyncLists.h"
#include "game/login/CharacterRecord.h"
#include "game/login/DatabaseInstance.h"
#include "game/login/DbConnection.h"
#include "game/login/DbReader.h"
#include "game/login/DbRow.h"
#include "game/login/DbValue.h"

enum class ReasonType { C };

// A character's stored daily-reward series.
struct DailyRewardsRow {
    int32_t counter = 0;
    double resetHours = 0;  // whole hours since 1970-01-01 UTC
};

// A character's stored realm and ally names, "" for none.
struct PvpZoneRow {
    std::string realm;
    std::string alliedrealm;
};

// The server's only way to its database. Static members over one
// process-wide DatabaseInstance. Every value is a bound parameter; writes go
// through the write queue once the server runs; reads of an account's data
// wait for that account's queued writes first.
class Player;

class Database {
public:
    // ---- The process-wide instance ----
    // Made from the environment's settings at first use, which also runs the
    // one-time initialisation (the tables).
    static DatabaseInstance& Current();
    // Puts an instance in place (tests, tools); runs no initialisation.
    static void Use(std::shared_ptr<DatabaseInstance> instance);
    // "Initializing MySQL database", then every table, synchronously.
    static void Initialize();
    static void RegisterHooks(HookRegistrar<Database>& hooks);
    // Server start: the queue and its writer, kept across server stop and start.
    static void StartWriter();
    static QueuedQueries* queryQueue();

    // ---- Tables (created if missing, never altered) ----
    static void InitializeSchema();
    static void Initialize_VOK_DatabaseCleaner();
    static void Initialize_VOK_Travelroutes();
    static void Initialize_VOK_DailyRewards();
    static void Initialize_VOK_Warehouse();
    static void Initialize_VOK_PVPZone();

    // ---- Statements ----
    // Queued when the write queue exists, otherwise run at once.
    static void ExecuteNonQueryMySql(const std::string& sql, const DbParameters& parameters = {});
    static uint64_t ExecuteNonQueryMySql(DbConnection& command, const std::string& sql, const DbParameters& parameters);
    static uint64_t _ExecuteNonQueryMySql(const std::string& sql, const DbParameters& parameters = {});
    static std::optional<DbValue> ExecuteScalarMySql(const std::string& sql, const DbParameters& parameters = {});
    static std::vector<std::vector<DbValue>> ExecuteReaderMySql(const std::string& sql,
                                                                const DbParameters& parameters = {});
    static std::optional<DbRow> ExecuteDataRowMySql(const std::string& sql, const DbParameters& parameters = {});
    static std::vector<DbTable> ExecuteDataSetMySql(const std::string& sql, const DbParameters& parameters = {});
    static DbReader GetReader(const std::string& sql, const DbParameters& parameters = {});
    // One connection, one transaction: committed when `action` returns, rolled back when it throws.
    static void Transaction(const std::function<void(DbConnection&)>& action);
    static std::optional<std::string> GetEnv(const std::string& name);
    static uint32_t GetUIntEnv(const std::string& name, uint32_t defaultValue);

    // Blocks until the account's queued writes are done (bounded by the setting);
    // fails at once while the database is known to be down.
    static void WaitForAccount(int64_t UserNo);

    // ---- Item log and online stamp ----
    static void LogInsert(const std::string& CharName, const std::string& logMsg);
    static void SaveItemLogs();
    static bool UserOnlineCheck(int64_t UserNo);
    static void UserOnlineSave(int64_t UserNo, bool OnlineSave);

    // ---- Accounts ----
    // 0 may log in; -1 for an identity that is not 40 upper-case hex digits;
    // 100 banned indefinitely; N the days of a ban left. Creates the account at first login.
    static int32_t IsValidAccount(const std::string& account);
    static int64_t getUserNo(const std::string& platformID);
    static int64_t Access(int64_t UserNo);
    static void ChangeAccess(int64_t UserNo, int64_t access);
    static int32_t CountAccounts();
    static int32_t CountAccountsByType(int64_t access);
    static int32_t CountBannedAccounts();
    static int32_t CountCharacters();
    static int64_t MakeIndex(ReasonType reason);
    static bool CommandAccess(const std::string& account);

    // ---- Characters ----
    static std::vector<std::string> CharactersForAccount(int64_t UserNo);
    static bool CharacterExists(const std::string& characterName);
    static int64_t getCharNo(const std::string& CharName);
    static void CharacterDelete(const std::string& characterName);
    // Synchronous: the new row's CharNo, read on the connection that inserted it, also set on the player.
    static int64_t CharacterInsert(Player& player);
    // Every save is one transactional unit (the row, every part, the add-on rows
    // and the warehouse's changed slots). isUserOnline true is the creation save:
    // run at once, and the online stamp set; false queues it and clears the stamp.
    static void CharacterSave(Player& player, bool online, bool UserOnline);
    static void CharacterSave(Player& player, bool online, bool useTransaction, bool isUserOnline);
    // One unit per character, so one bad row never rolls back another's; stamps stay.
    static void CharacterSaveMany(const std::vector<Player*>& players, bool online);
    // A player made from the class template named by the stored class, in the
    // scene; none for an unknown name or a class not among `classes` (warned).
    static Player* CharacterLoad(const std::string& characterName, const std::vector<const engine::Template*>& classes,
                                 engine::Scene& scene);
    // The main thread's half of a load whose record a reader read.
    static Player* CharacterLoad(const CharacterRecord& record, const std::vector<const engine::Template*>& classes,
                                 engine::Scene& scene);
    // Slots a loaded warehouse gets until the warehouse's own size rule exists.
    static constexpr int32_t kWarehouseSlots = 40;
    static std::vector<int64_t> GrabCharacterOrders(int64_t CharNo);
    // One indexed read: whether the character has an order not yet processed.
    static bool HasCharacterOrders(int64_t CharNo);

    // ---- Add-on rows ----
    // The cleaner's stamp: the account's `account_lastonline` row replaced by now, as one unit.
    static void VOK_DatabaseCleanerAccountLastOnline(int64_t UserNo);
    // The row work of the add-ons' character load and save. Reads wait for the
    // account's writes; writes are queued as units that are safe to run again.
    static std::vector<std::string> TravelroutesLoad(int64_t CharNo, int64_t UserNo);
    static void TravelrouteSave(int64_t CharNo, int64_t UserNo, const std::string& travelroute);
    // Exactly one row, else none.
    static std::optional<DailyRewardsRow> DailyRewardsLoad(int64_t CharNo, int64_t UserNo);
    // The counter and the series start rounded to whole hours, and the last-online stamp, as one unit.
    static void DailyRewardsSave(int64_t CharNo, int64_t UserNo, int32_t counter, double dailyRewardReset);
    static std::vector<QueryData> DailyRewardsStatements(int64_t CharNo, int32_t counter, double dailyRewardReset,
                                                         int64_t utcNow);
    // Hours since the stored last-online stamp; 0 without a row or with a blank one.
    static double VOK_DailyRewards_HoursPassed(int64_t CharNo);
    static WarehouseState WarehouseStateLoad(int64_t UserNo);
    // Does nothing when the list already holds slots (false). Otherwise appends
    // `size` empty slots and puts each stored item of a known definition in its
    // slot, changed flag set; rows past the size stay stored, with a warning.
    static bool WarehouseItemsLoad(int64_t UserNo, SyncListItemSlot& warehouse, int32_t size);
    // The two halves of it: the rows (any thread), and their placing (main thread).
    static std::vector<CharacterRecord::StoredSlot> WarehouseRowsLoad(int64_t UserNo);
    static bool WarehousePlace(int64_t UserNo, SyncListItemSlot& warehouse, int32_t size,
                               const std::vector<CharacterRecord::StoredSlot>& rows);
    // Writes the warehouse's row and every changed slot, clearing their flags first, as one unit.
    static void WarehouseSave(int64_t UserNo, SyncListItemSlot& warehouse, const WarehouseState& state);
    // The changed slots with their item names ("" for none), their flags cleared
    // in the list (main thread: it reads the content dictionary).
    static std::vector<CharacterRecord::StoredSlot> WarehouseTakeChanged(SyncListItemSlot& warehouse);
    // The statements of a warehouse save (any thread).
    static std::vector<QueryData> WarehouseStatements(int64_t UserNo,
                                                      const std::vector<CharacterRecord::StoredSlot>& changed,
                                                      const WarehouseState& state);
    static std::optional<PvpZoneRow> PvpZoneLoad(const std::string& characterName, int64_t UserNo);
    // The delete and the insert as one unit.
    static void PvpZoneSave(const std::string& characterName, int64_t UserNo, const PvpZoneRow& row);

    // Queued as one unit of the account when the queue exists, else run at once in one transaction.
    static void Write(QueryUnit unit);
    // Runs the unit on the calling thread in one transaction, whatever the queue.
    static void RunNow(QueryUnit unit);

private:
    // Runs `work` with a connection of its own on the calling thread, logging a failure.
    template <class F>
    static auto Run(const std::string& sql, F&& work);
    static bool writerRunning();
};
