#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/login/DbValue.h"

// One statement for the writer, its parameters built before it is queued.
struct QueryData {
    std::string SQL;
    DbParameters parameters;
};

// What the writer runs as one: a single statement, or several in one
// transaction on one connection. A unit is immutable once queued; a unit that
// carries `build` has its statements made on the writer from the snapshot the
// function owns. Every unit must be safe to run again after a lost commit answer.
struct QueryUnit {
    std::vector<QueryData> statements;
    std::function<std::vector<QueryData>()> build;
    // The account whose data the unit writes, 0 for none: reads of that account wait for it.
    int64_t userNo = 0;

    // For log lines: the SQL of the first statement.
    std::string FirstSql() const {
        return statements.empty() ? std::string("(built on the writer)") : statements.front().SQL;
    }
};
