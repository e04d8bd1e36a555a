/*
 * Runs one prepared statement and turns its results into DbValue rows. The constructor does all
 * the sending: it rewrites named parameters to positional ones, prepares, binds, executes, and
 * then BindResult buffers the first result and points the client library at cells_. Next fetches
 * into those cells and copies them out, and NextResult moves on to a further result and binds
 * again. A null columns_ means that the current result has no rows to read. Dates are converted by
 * hand between seconds since 1970 and calendar fields, in UTC.
 */
#include "game/login/DbCursor.h"

#include <mysql.h>

#include <cstring>
#include <limits>

#include "game/login/DbError.h"
#include "game/login/NamedStatement.h"

namespace {

// Civil-calendar conversions for UTC times bound as MYSQL_TIME.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its very end.
    y -= m <= 2;
    // Rounds down for negative years too, since plain division would round toward zero. An era is
    // 400 years, after which the Gregorian calendar repeats.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year with March 1 as 0. For 2000-02-29 the month index is 11, giving 337 + 29 - 1
    // = 365.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01. For
    // 2000-02-29: 4 * 146097 + 146096 - 719468 = 11016 days.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

MYSQL_TIME ToMysqlTime(DbDateTime t) {
    int64_t days = t.secondsSince1970 / 86400;
    int64_t rest = t.secondsSince1970 % 86400;
    // Division rounds toward zero, so times before 1970 need a day borrowed: -1 gives day 0 and
    // rest -1, which becomes day -1 and 86399, or 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term keeps day 146096, the final
    // day of an era, in year 399 instead of spilling into year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Turns the month counted from March back into a calendar month: 0 is March, 9 December, 10
    // January and 11 February. The last two belong to the next calendar year, which is why the
    // year above them gains one below.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    MYSQL_TIME out{};
    out.year = static_cast<unsigned>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
    out.month = m;
    out.day = d;
    out.hour = static_cast<unsigned>(rest / 3600);
    out.minute = static_cast<unsigned>(rest / 60 % 60);
    out.second = static_cast<unsigned>(rest % 60);
    out.time_type = MYSQL_TIMESTAMP_DATETIME;
    return out;
}

DbDateTime FromMysqlTime(const MYSQL_TIME& t) {
    // The fraction of a second isn't read, so the result is in whole seconds. A DATE column
    // arrives with its time fields at zero and becomes midnight.
    return {DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second};
}

// Storage of one bound parameter; the binds point into it.
struct ParamCell {
    int64_t i64 = 0;
    int32_t i32 = 0;
    signed char b = 0;
    float f = 0;
    double d = 0;
    MYSQL_TIME time{};
    unsigned long length = 0;
};

}  // namespace

// Receives one result column. The client library writes through pointers into these objects at
// every fetch, so cells_ must not be resized between binding and the last fetch.
struct DbCursor::Column {
    enum class Kind { Integer, Float, Double, Time, Text } kind = Kind::Text;
    int64_t i64 = 0;
    float f = 0;
    double d = 0;
    MYSQL_TIME time{};
    std::vector<char> text;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
    bool isUnsigned = false;
};

DbCursor::DbCursor(MYSQL* mysql, std::string_view sql, const DbParameters& parameters) : sql_(sql) {
    // Built before anything is sent: a missing name never reaches the server.
    const NamedStatement named = NamedStatement::Parse(sql);
    const std::vector<const DbValue*> values = named.Bind(parameters);

    stmt_ = mysql_stmt_init(mysql);
    if (!stmt_) throw DbError("Failed to execute query " + sql_ + " (out of memory)", 2008, "HY000", false);
    const std::string& text = named.positionalSql();
    if (mysql_stmt_prepare(stmt_, text.data(), text.size()) != 0) Fail();

    // Both vectors get their full size up front, because the binds hold addresses of cells and
    // growing the vector would move them.
    std::vector<ParamCell> cells(values.size());
    std::vector<MYSQL_BIND> binds(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        ParamCell& c = cells[i];
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Each branch names the type stored in the DbValue, and the final else takes the
                // one left over, DbDateTime. A new type added to DbValue would land there and has
                // to get its own branch.
                if constexpr (std::is_same_v<T, std::monostate>) {
                    b.buffer_type = MYSQL_TYPE_NULL;
                } else if constexpr (std::is_same_v<T, int64_t>) {
                    c.i64 = v;
                    b.buffer_type = MYSQL_TYPE_LONGLONG;
                    b.buffer = &c.i64;
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    c.i32 = v;
                    b.buffer_type = MYSQL_TYPE_LONG;
                    b.buffer = &c.i32;
                } else if constexpr (std::is_same_v<T, bool>) {
                    c.b = v ? 1 : 0;
                    b.buffer_type = MYSQL_TYPE_TINY;
                    b.buffer = &c.b;
                } else if constexpr (std::is_same_v<T, float>) {
                    c.f = v;
                    b.buffer_type = MYSQL_TYPE_FLOAT;
                    b.buffer = &c.f;
                } else if constexpr (std::is_same_v<T, double>) {
                    c.d = v;
                    b.buffer_type = MYSQL_TYPE_DOUBLE;
                    b.buffer = &c.d;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    c.length = static_cast<unsigned long>(v.size());
                    b.buffer_type = MYSQL_TYPE_STRING;
                    // The text isn't copied: the bind points into the caller's value, which stays
                    // alive until the execute below. The cast is needed because the library's
                    // field isn't const. The explicit length lets a text contain zero bytes, and
                    // keeps an empty text apart from null.
                    b.buffer = const_cast<char*>(v.data());
                    b.buffer_length = c.length;
                    b.length = &c.length;
                } else {
                    c.time = ToMysqlTime(v);
                    b.buffer_type = MYSQL_TYPE_DATETIME;
                    b.buffer = &c.time;
                }
            },
            values[i]->storage());
    }
    if (!binds.empty() && mysql_stmt_bind_param(stmt_, binds.data()) != 0) Fail();
    my_bool updateMax = 1;
    // Asks the library to work out the longest value of each column while storing the result.
    // BindResult sizes its text buffers from that, so this has to be set before the result is
    // stored.
    mysql_stmt_attr_set(stmt_, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMax);
    if (mysql_stmt_execute(stmt_) != 0) Fail();
    BindResult();
}

DbCursor::~DbCursor() {
    if (stmt_) mysql_stmt_close(stmt_);
}

// Moving the vector hands over its storage without moving the cells, so the addresses already
// bound to the statement stay valid. Clearing the other's stmt_ leaves one owner to close it.
DbCursor::DbCursor(DbCursor&& other) noexcept
    : stmt_(other.stmt_),
      sql_(std::move(other.sql_)),
      columns_(std::move(other.columns_)),
      cells_(std::move(other.cells_)),
      affectedRows_(other.affectedRows_),
      insertId_(other.insertId_) {
    other.stmt_ = nullptr;
}

void DbCursor::Fail() {
    const unsigned number = mysql_stmt_errno(stmt_);
    const std::string state = mysql_stmt_sqlstate(stmt_);
    // The text uses sql_, which has the parameter names and not their values, and leaves out the
    // server's message, which can quote data.
    throw DbError("Failed to execute query " + sql_ + " (error " + std::to_string(number) + ", SQLSTATE " + state + ")",
                  number, state, DbError::IsTransient(number));
}

const std::vector<std::string>& DbCursor::columns() const {
    // A static empty list gives callers a valid reference even when there is no result set.
    static const std::vector<std::string> none;
    return columns_ ? *columns_ : none;
}

void DbCursor::BindResult() {
    columns_.reset();
    cells_.clear();
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_);
    // No metadata has two meanings: an error, or a statement such as INSERT that returns no rows.
    // The error number tells them apart.
    if (!meta) {
        if (mysql_stmt_errno(stmt_) != 0) Fail();
        affectedRows_ = mysql_stmt_affected_rows(stmt_);
        insertId_ = mysql_stmt_insert_id(stmt_);
        return;
    }
    // Buffers the whole result in the client and fills in max_length, so it must run before the
    // column loop reads that field.
    if (mysql_stmt_store_result(stmt_) != 0) {
        // Freed by hand because Fail throws and nothing else owns it.
        mysql_free_result(meta);
        Fail();
    }
    const unsigned count = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    auto names = std::make_shared<std::vector<std::string>>();
    // Sized once, before the loop takes addresses of its elements.
    cells_.resize(count);
    std::vector<MYSQL_BIND> binds(count);
    for (unsigned i = 0; i < count; ++i) {
        names->emplace_back(fields[i].name, fields[i].name_length);
        Column& c = cells_[i];
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        b.is_null = &c.isNull;
        b.error = &c.error;
        b.length = &c.length;
        switch (fields[i].type) {
            case MYSQL_TYPE_TINY:
            case MYSQL_TYPE_SHORT:
            case MYSQL_TYPE_INT24:
            case MYSQL_TYPE_LONG:
            case MYSQL_TYPE_LONGLONG:
            case MYSQL_TYPE_YEAR:
                c.kind = Column::Kind::Integer;
                c.isUnsigned = (fields[i].flags & UNSIGNED_FLAG) != 0;
                // Every integer width is fetched as 64 bits and the library widens it, so Next has
                // a single integer case. The sign flag must match the column, or large unsigned
                // values would count as truncated.
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &c.i64;
                b.is_unsigned = c.isUnsigned;
                break;
            case MYSQL_TYPE_FLOAT:
                // Kept apart from double so that a FLOAT comes back as the float that was stored.
                c.kind = Column::Kind::Float;
                b.buffer_type = MYSQL_TYPE_FLOAT;
                b.buffer = &c.f;
                break;
            case MYSQL_TYPE_DOUBLE:
                c.kind = Column::Kind::Double;
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &c.d;
                break;
            case MYSQL_TYPE_DATE:
            case MYSQL_TYPE_DATETIME:
            case MYSQL_TYPE_TIMESTAMP:
                c.kind = Column::Kind::Time;
                b.buffer_type = MYSQL_TYPE_DATETIME;
                b.buffer = &c.time;
                break;
            default:
                c.kind = Column::Kind::Text;
                // The default case covers texts and the types without a case of their own, such as
                // DECIMAL, which keeps its exact digits this way. The extra byte leaves room for a
                // terminator and keeps the buffer from being empty: a longest value of 5 bytes
                // gets 6, and a column of empty texts gets 1.
                c.text.resize(fields[i].max_length + 1);
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = c.text.data();
                b.buffer_length = static_cast<unsigned long>(c.text.size());
                break;
        }
    }
    mysql_free_result(meta);
    if (mysql_stmt_bind_result(stmt_, binds.data()) != 0) Fail();
    // Set last, so columns_ is non-null only once every cell is bound. The names are shared, so
    // each row is given the same list instead of a copy.
    columns_ = std::move(names);
}

std::optional<DbRow> DbCursor::Next() {
    if (!columns_) return std::nullopt;
    const int rc = mysql_stmt_fetch(stmt_);
    if (rc == MYSQL_NO_DATA) return std::nullopt;
    if (rc == 1) Fail();
    // A value that didn't fit its cell is refused rather than returned cut short.
    if (rc == MYSQL_DATA_TRUNCATED)
        throw DbError("Failed to execute query " + sql_ + " (a column was truncated)", 2032, "01004", false);
    std::vector<DbValue> values;
    values.reserve(cells_.size());
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Column& c = cells_[i];
        // Checked before the cell is read, because a null leaves the buffer without a value for
        // this row.
        if (c.isNull) {
            values.emplace_back();
            continue;
        }
        switch (c.kind) {
            case Column::Kind::Integer:
                // An unsigned value shares the bits of i64, so anything above 9223372036854775807
                // would show up as negative. It is refused here instead.
                if (c.isUnsigned &&
                    static_cast<uint64_t>(c.i64) > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                    throw DbUsageError("column '" + (*columns_)[i] + "' holds a value outside int64");
                values.emplace_back(c.i64);
                break;
            case Column::Kind::Float: values.emplace_back(c.f); break;
            case Column::Kind::Double: values.emplace_back(c.d); break;
            case Column::Kind::Time: values.emplace_back(FromMysqlTime(c.time)); break;
            // Uses the length reported for this row, since the buffer is as large as the longest
            // value and may hold bytes from an earlier row.
            case Column::Kind::Text: values.emplace_back(std::string(c.text.data(), c.length)); break;
        }
    }
    return DbRow(columns_, std::move(values));
}

bool DbCursor::NextResult() {
    // The current result must be released before the statement can advance to the next one.
    if (columns_) mysql_stmt_free_result(stmt_);
    const int rc = mysql_stmt_next_result(stmt_);
    // A positive code is an error, 0 means another result is ready, and -1 means there are none
    // left.
    if (rc > 0) Fail();
    if (rc != 0) {
        columns_.reset();
        return false;
    }
    // The next result may have other columns, so everything is bound anew. It may also have no
    // rows at all, in which case this still returns true while Next returns nothing; only false
    // marks the end.
    BindResult();
    return true;
}
