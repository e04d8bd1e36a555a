#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A UTC date and time, whole seconds since 1970-01-01 00:00:00.
struct DbDateTime {
    int64_t secondsSince1970 = 0;
    auto operator<=>(const DbDateTime&) const = default;
};

// One value bound to a statement or read from a result. Reads convert only
// where no information is lost; anything else is an error naming the column.
class DbValue {
public:
    using Storage = std::variant<std::monostate, int64_t, int32_t, bool, float, double, std::string, DbDateTime>;

    DbValue() = default;  // null
    DbValue(int64_t v) : v_(v) {}
    DbValue(long long v) : v_(static_cast<int64_t>(v)) {}
    DbValue(int32_t v) : v_(v) {}
    DbValue(bool v) : v_(v) {}
    DbValue(float v) : v_(v) {}
    DbValue(double v) : v_(v) {}
    DbValue(std::string v) : v_(std::move(v)) {}
    DbValue(std::string_view v) : v_(std::string(v)) {}
    DbValue(const char* v) : v_(std::string(v)) {}
    DbValue(DbDateTime v) : v_(v) {}

    static DbValue Null() { return DbValue(); }

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    const Storage& storage() const { return v_; }
    // Name of the held type, for error texts.
    const char* TypeName() const;

    // Checked conversions; `column` names the value in the error.
    int64_t AsInt64(std::string_view column) const;
    int32_t AsInt32(std::string_view column) const;
    bool AsBool(std::string_view column) const;
    float AsFloat(std::string_view column) const;
    double AsDouble(std::string_view column) const;
    const std::string& AsString(std::string_view column) const;
    DbDateTime AsDateTime(std::string_view column) const;

    bool operator==(const DbValue&) const = default;

private:
    [[noreturn]] void Mismatch(std::string_view column, const char* wanted) const;
    Storage v_;
};

// A named parameter: "@name" in the SQL text, "name" or "@name" here.
struct DbParameter {
    std::string name;
    DbValue value;
};

using DbParameters = std::vector<DbParameter>;
