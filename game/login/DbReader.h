#pragma once

#include <optional>

#include "game/login/DbConnectionPool.h"
#include "game/login/DbCursor.h"

// An open result that owns its connection until it is destroyed.
class DbReader {
public:
    DbReader(DbConnectionPool::Lease lease, DbCursor cursor) : lease_(std::move(lease)), cursor_(std::move(cursor)) {}

    std::optional<DbRow> Read() { return cursor_.Next(); }
    const std::vector<std::string>& columns() const { return cursor_.columns(); }

private:
    DbConnectionPool::Lease lease_;
    DbCursor cursor_;
};
