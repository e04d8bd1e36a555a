/*
 * Converts a stored value to the type a caller asks for, or throws DbUsageError naming the column.
 * Each conversion tests the held type first, then the types that fit without loss, and ends in
 * Mismatch, which does not return. A null matches none of them, so callers must test IsNull first
 * where null is possible.
 */
#include "game/login/DbValue.h"

#include <limits>

#include "game/login/DbError.h"

const char* DbValue::TypeName() const {
    // Indexed by the variant's position, so the order must follow DbValue::Storage; a type added
    // there needs its name here at the same place.
    static constexpr const char* names[] = {"null", "int64", "int32", "bool", "float", "double", "text", "datetime"};
    return names[v_.index()];
}

void DbValue::Mismatch(std::string_view column, const char* wanted) const {
    throw DbUsageError("column '" + std::string(column) + "' holds " + TypeName() + ", not " + wanted);
}

int64_t DbValue::AsInt64(std::string_view column) const {
    if (auto* v = std::get_if<int64_t>(&v_)) return *v;
    if (auto* v = std::get_if<int32_t>(&v_)) return *v;
    if (auto* v = std::get_if<bool>(&v_)) return *v ? 1 : 0;
    Mismatch(column, "int64");
}

int32_t DbValue::AsInt32(std::string_view column) const {
    if (auto* v = std::get_if<int32_t>(&v_)) return *v;
    if (auto* v = std::get_if<bool>(&v_)) return *v ? 1 : 0;
    if (auto* v = std::get_if<int64_t>(&v_)) {
        // The range is tested before the cast: 2147483647 passes, while 2147483648 throws instead
        // of wrapping to a negative number.
        if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
            throw DbUsageError("column '" + std::string(column) + "' holds a value outside int32");
        return static_cast<int32_t>(*v);
    }
    Mismatch(column, "int32");
}

bool DbValue::AsBool(std::string_view column) const {
    if (auto* v = std::get_if<bool>(&v_)) return *v;
    int64_t n = 0;
    if (auto* v = std::get_if<int64_t>(&v_))
        n = *v;
    else if (auto* v = std::get_if<int32_t>(&v_))
        n = *v;
    else
        Mismatch(column, "bool");
    // Only 0 and 1 count as bool; a 2 throws rather than reading as true.
    if (n != 0 && n != 1) throw DbUsageError("column '" + std::string(column) + "' holds a value that is not 0 or 1");
    return n == 1;
}

float DbValue::AsFloat(std::string_view column) const {
    if (auto* v = std::get_if<float>(&v_)) return *v;
    // A held double is refused too, because narrowing it could lose digits.
    Mismatch(column, "float");
}

double DbValue::AsDouble(std::string_view column) const {
    if (auto* v = std::get_if<double>(&v_)) return *v;
    // Every float has an exact double, so this widening loses nothing.
    if (auto* v = std::get_if<float>(&v_)) return *v;
    Mismatch(column, "double");
}

// Returns the stored text itself, valid only while this value lives unchanged.
const std::string& DbValue::AsString(std::string_view column) const {
    if (auto* v = std::get_if<std::string>(&v_)) return *v;
    Mismatch(column, "text");
}

DbDateTime DbValue::AsDateTime(std::string_view column) const {
    if (auto* v = std::get_if<DbDateTime>(&v_)) return *v;
    Mismatch(column, "datetime");
}
