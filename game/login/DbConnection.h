#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/login/DatabaseSettings.h"
#include "game/login/DbCursor.h"
#include "game/login/DbValue.h"

struct st_mysql;

// One open Connector/C session (TCP, utf8mb4, with the settings' timeouts).
class DbConnection {
public:
    // Throws DbError (transient: the statement never ran) when the connect fails.
    static std::unique_ptr<DbConnection> Open(const DatabaseSettings& settings);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    DbCursor Run(std::string_view sql, const DbParameters& parameters = {});
    // The number of rows changed.
    uint64_t ExecuteNonQuery(std::string_view sql, const DbParameters& parameters = {});

    void Begin();
    void Commit();
    // Never throws: a failed rollback leaves a connection that is dropped anyway.
    void Rollback() noexcept;

    // Clears the session (variables, temporary tables, open transaction) for reuse.
    bool Reset();
    // The server's id of this session (what KILL takes).
    unsigned long serverThreadId() const;

private:
    explicit DbConnection(st_mysql* mysql) : mysql_(mysql) {}
    void Plain(const char* sql);

    st_mysql* mysql_;
};
