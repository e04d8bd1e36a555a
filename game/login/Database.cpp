/*
 * Carries every statement of the static database interface from the caller to a connection. Reads
 * and direct writes go through Run, which leases a connection, executes the work and logs
 * failures; Write and the plain ExecuteNonQueryMySql hand over to the queue instead once it
 * exists. All of them reach their shared state through Current, which creates and initialises the
 * instance on first use. Code that reads an account's data calls WaitForAccount beforehand,
 * because queued writes may not have run yet.
 */
#include "game/login/Database.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "game/login/DbError.h"

namespace {

// A function-local static is built on first call, so the lock and the slot below work even when
// another file's static initialiser uses the database.
std::mutex& InstanceMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<DatabaseInstance>& InstanceSlot() {
    static std::shared_ptr<DatabaseInstance> instance;
    return instance;
}

}  // namespace

DatabaseInstance& Database::Current() {
    bool made = false;
    DatabaseInstance* current = nullptr;
    {
        std::lock_guard lock(InstanceMutex());
        auto& slot = InstanceSlot();
        if (!slot) {
            slot = std::make_shared<DatabaseInstance>(DatabaseSettings::FromEnvironment());
            made = true;
        }
        // Callers get a plain reference that does not keep the instance alive, so an instance
        // replaced through Use must stay owned elsewhere while anyone still works with it.
        current = slot.get();
    }
    // Must run after the lock is released: the table statements call Current again, and locking
    // this non-recursive mutex twice on one thread would deadlock. The local flag makes only the
    // creating call initialise.
    if (made) Initialize();
    return *current;
}

void Database::Use(std::shared_ptr<DatabaseInstance> instance) {
    std::lock_guard lock(InstanceMutex());
    InstanceSlot() = std::move(instance);
}

void Database::Initialize() {
    engine::Log::Info("Initializing MySQL database", "Database");
    // Nothing is queued yet: every creation runs at once, in this order.
    InitializeSchema();
    Initialize_VOK_Warehouse();
    HookRegistry<Database>::Invoke(nullptr, "Initialize_", HookArgs{});
}

void Database::RegisterHooks(HookRegistrar<Database>& hooks) {
    hooks.Static(HookAccess::Public, HOOK_METHOD(Database, Initialize_VOK_DatabaseCleaner));
    hooks.Static(HookAccess::Public, HOOK_METHOD(Database, Initialize_VOK_Travelroutes));
    hooks.Static(HookAccess::Public, HOOK_METHOD(Database, Initialize_VOK_DailyRewards));
    hooks.Static(HookAccess::Public, HOOK_METHOD(Database, Initialize_VOK_Warehouse));
    hooks.Static(HookAccess::Public, HOOK_METHOD(Database, Initialize_VOK_PVPZone));
}

void Database::StartWriter() { Current().StartWriter(); }

QueuedQueries* Database::queryQueue() { return Current().queryQueue(); }

bool Database::writerRunning() {
    QueuedQueries* queue = Current().queryQueue();
    // The queue can exist while its writer is not running, so both are tested.
    return queue && queue->running();
}

namespace {

// Logs a failure of the statement, by its SQL and error number only, and passes it on.
template <class F>
auto Logged(const std::string& sql, F&& work) {
    try {
        return work();
    } catch (const DbUnavailableError&) {
        // An outage passes through without a log line here; the other database errors are logged
        // once and rethrown.
        throw;
    } catch (const DbError& e) {
        engine::Log::Error(e.what(), "Database");
        throw;
    } catch (const DbUsageError& e) {
        engine::Log::Error("Failed to execute query " + sql + " (" + e.what() + ")", "Database");
        throw;
    }
}

}  // namespace

template <class F>
auto Database::Run(const std::string& sql, F&& work) {
    return Logged(sql, [&] {
        // While the writer runs, it owns reconnecting: callers on the main thread
        // fail at once meanwhile. The readers try, so a read finds a server that
        // came back even when no write is queued to notice it.
        auto lease = Current().pool().Acquire(writerRunning() && !DbReaderPool::OnReaderThread());
        // The lease ends when this lambda returns, so the work must return data of its own and
        // nothing that still points into the connection or a cursor.
        return work(*lease);
    });
}

void Database::ExecuteNonQueryMySql(const std::string& sql, const DbParameters& parameters) {
    // On the queued path the call returns without a row count, and no account number goes along
    // with the statement. Writes that WaitForAccount must cover belong in Write, with the unit's
    // userNo set.
    if (QueuedQueries* queue = Current().queryQueue()) {
        queue->QueueNonQuery(sql, parameters);
        return;
    }
    _ExecuteNonQueryMySql(sql, parameters);
}

uint64_t Database::ExecuteNonQueryMySql(DbConnection& command, const std::string& sql, const DbParameters& parameters) {
    return command.ExecuteNonQuery(sql, parameters);
}

uint64_t Database::_ExecuteNonQueryMySql(const std::string& sql, const DbParameters& parameters) {
    return Run(sql, [&](DbConnection& c) { return c.ExecuteNonQuery(sql, parameters); });
}

std::optional<DbValue> Database::ExecuteScalarMySql(const std::string& sql, const DbParameters& parameters) {
    return Run(sql, [&](DbConnection& c) -> std::optional<DbValue> {
        DbCursor cursor = c.Run(sql, parameters);
        auto row = cursor.Next();
        // None means no row at all; a row whose first column is NULL still yields a value.
        if (!row || row->size() == 0) return std::nullopt;
        return (*row)[size_t{0}];
    });
}

std::vector<std::vector<DbValue>> Database::ExecuteReaderMySql(const std::string& sql, const DbParameters& parameters) {
    return Run(sql, [&](DbConnection& c) {
        std::vector<std::vector<DbValue>> rows;
        DbCursor cursor = c.Run(sql, parameters);
        while (auto row = cursor.Next()) rows.push_back(row->values());
        return rows;
    });
}

std::optional<DbRow> Database::ExecuteDataRowMySql(const std::string& sql, const DbParameters& parameters) {
    return Run(sql, [&](DbConnection& c) {
        DbCursor cursor = c.Run(sql, parameters);
        return cursor.Next();
    });
}

std::vector<DbTable> Database::ExecuteDataSetMySql(const std::string& sql, const DbParameters& parameters) {
    return Run(sql, [&](DbConnection& c) {
        std::vector<DbTable> tables;
        DbCursor cursor = c.Run(sql, parameters);
        do {
            // In a do-while loop, continue jumps to the condition, so NextResult still advances
            // past a statement that produced no result set.
            if (!cursor.HasResult()) continue;
            DbTable table;
            table.columns = cursor.columns();
            while (auto row = cursor.Next()) table.rows.push_back(std::move(*row));
            tables.push_back(std::move(table));
        } while (cursor.NextResult());
        return tables;
    });
}

DbReader Database::GetReader(const std::string& sql, const DbParameters& parameters) {
    return Logged(sql, [&] {
        auto lease = Current().pool().Acquire(writerRunning());
        DbCursor cursor = lease->Run(sql, parameters);
        // The reader takes over the lease together with the cursor, because its rows are fetched
        // after this call has returned. The connection therefore stays taken for as long as the
        // reader holds it.
        return DbReader(std::move(lease), std::move(cursor));
    });
}

// Statements that belong to the transaction must use the connection passed to the action, since
// the other static methods acquire a lease of their own. The SQL text given to Run only labels a
// logged failure.
void Database::Transaction(const std::function<void(DbConnection&)>& action) {
    Run("START TRANSACTION", [&](DbConnection& c) {
        c.Begin();
        try {
            action(c);
            // Commit sits inside the try block, so a failing commit also leads to the rollback and
            // reaches the caller.
            c.Commit();
        } catch (...) {
            c.Rollback();
            throw;
        }
    });
}

std::optional<std::string> Database::GetEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    // An unset variable gives none, whereas one set to nothing gives an empty string.
    if (!v) return std::nullopt;
    return std::string(v);
}

uint32_t Database::GetUIntEnv(const std::string& name, uint32_t defaultValue) {
    auto text = GetEnv(name);
    if (!text || text->empty()) return defaultValue;
    uint64_t value = 0;
    for (char ch : *text) {
        // Only plain digits are accepted: "300" builds up as 3, 30, 300, while "-5" or " 7" gives
        // the default.
        if (ch < '0' || ch > '9') return defaultValue;
        value = value * 10 + static_cast<uint64_t>(ch - '0');
        // Testing after each digit keeps the 64-bit value from overflowing on long input;
        // "4294967296" is one too large and gives the default.
        if (value > UINT32_MAX) return defaultValue;
    }
    return static_cast<uint32_t>(value);
}

void Database::WaitForAccount(int64_t UserNo) {
    DatabaseInstance& db = Current();
    QueuedQueries* queue = db.queryQueue();
    if (!queue) return;
    // With the writer running and the server down, the wait could only use up its time limit, so
    // other threads than the readers fail at once.
    if (queue->running() && db.pool().down() && !DbReaderPool::OnReaderThread()) throw DbUnavailableError();
    queue->WaitForAccount(UserNo, db.settings().accountWaitSeconds);
}

void Database::Write(QueryUnit unit) {
    if (QueuedQueries* queue = Current().queryQueue()) {
        queue->Queue(std::move(unit));
        return;
    }
    RunNow(std::move(unit));
}

void Database::RunNow(QueryUnit unit) {
    // A unit carries either finished statements or a function that makes them; the function runs
    // here, before any connection is taken.
    const std::vector<QueryData> statements = unit.build ? unit.build() : std::move(unit.statements);
    // A single statement is atomic by itself and needs no explicit transaction.
    if (statements.size() == 1) {
        _ExecuteNonQueryMySql(statements.front().SQL, statements.front().parameters);
        return;
    }
    Transaction([&](DbConnection& c) {
        for (const auto& s : statements) c.ExecuteNonQuery(s.SQL, s.parameters);
    });
}
