/*
 * Holds query results in memory as rows and tables. A row pairs its values with a shared,
 * read-only list of column names, so rows can use one list without copying it. The typed getters
 * find the value by name and then let DbValue check the conversion, passing the name on for the
 * error text.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/login/DbValue.h"

// One result row: its values in column order, addressed by index or by name.
class DbRow {
public:
    using Columns = std::shared_ptr<const std::vector<std::string>>;

    // The name list must not be null, and both lists need the same length and order, since a
    // name's position is used as the value's index.
    DbRow(Columns columns, std::vector<DbValue> values) : columns_(std::move(columns)), values_(std::move(values)) {}

    size_t size() const { return values_.size(); }
    const std::vector<DbValue>& values() const { return values_; }
    const std::vector<std::string>& columns() const { return *columns_; }

    const DbValue& operator[](size_t index) const;
    // Throws DbUsageError when the row has no such column.
    const DbValue& operator[](std::string_view column) const;

    int64_t Int64(std::string_view column) const { return (*this)[column].AsInt64(column); }
    int32_t Int32(std::string_view column) const { return (*this)[column].AsInt32(column); }
    bool Bool(std::string_view column) const { return (*this)[column].AsBool(column); }
    float Float(std::string_view column) const { return (*this)[column].AsFloat(column); }
    double Double(std::string_view column) const { return (*this)[column].AsDouble(column); }
    // The reference points into this row and must not outlive it.
    const std::string& String(std::string_view column) const { return (*this)[column].AsString(column); }
    DbDateTime DateTime(std::string_view column) const { return (*this)[column].AsDateTime(column); }

private:
    Columns columns_;
    std::vector<DbValue> values_;
};

// One result table.
struct DbTable {
    std::vector<std::string> columns;
    std::vector<DbRow> rows;
};
