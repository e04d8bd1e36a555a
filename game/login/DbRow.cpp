/*
 * Looks up a row's values by position or by column name, and throws DbUsageError when there is no
 * match.
 */
#include "game/login/DbRow.h"

#include "game/login/DbError.h"

const DbValue& DbRow::operator[](size_t index) const {
    if (index >= values_.size()) throw DbUsageError("result has no column " + std::to_string(index));
    return values_[index];
}

// Names must match exactly, case included; of duplicate names the first wins.
const DbValue& DbRow::operator[](std::string_view column) const {
    for (size_t i = 0; i < columns_->size(); ++i)
        if ((*columns_)[i] == column) return values_[i];
    throw DbUsageError("result has no column '" + std::string(column) + "'");
}
