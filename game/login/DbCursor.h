#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/login/DbRow.h"
#include "game/login/DbValue.h"

struct st_mysql;
struct st_mysql_stmt;

// One executed prepared statement and its result sets, rows read one by one.
// The statement is closed when the cursor dies. Made by DbConnection::Run.
class DbCursor {
public:
    // Prepares, binds and executes; throws DbError on a failure, DbUsageError
    // before sending when a named parameter is missing.
    DbCursor(st_mysql* mysql, std::string_view sql, const DbParameters& parameters);
    ~DbCursor();
    DbCursor(DbCursor&&) noexcept;
    DbCursor& operator=(DbCursor&&) = delete;
    DbCursor(const DbCursor&) = delete;
    DbCursor& operator=(const DbCursor&) = delete;

    // True while the current result holds rows to read.
    bool HasResult() const { return columns_ != nullptr; }
    const std::vector<std::string>& columns() const;
    // The next row of the current result, none past the last.
    std::optional<DbRow> Next();
    // Moves to the next result set; false when there is none.
    bool NextResult();

    uint64_t affectedRows() const { return affectedRows_; }
    uint64_t insertId() const { return insertId_; }

private:
    struct Column;
    [[noreturn]] void Fail();
    void BindResult();

    st_mysql_stmt* stmt_ = nullptr;
    std::string sql_;
    DbRow::Columns columns_;
    std::vector<Column> cells_;
    uint64_t affectedRows_ = 0;
    uint64_t insertId_ = 0;
};
