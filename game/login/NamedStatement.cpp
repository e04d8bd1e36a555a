/*
 * Rewrites SQL with named parameters into positional markers, then lines up the caller's values
 * with them. Parse walks the text once, copying each quoted run, comment or other character
 * unchanged and replacing each @name with a question mark while recording the name. For example,
 * "SELECT '@x', @id" becomes "SELECT '@x', ?" with the single name "id". Bind then yields one
 * value per recorded name, so marker order and value order match.
 */
#include "game/login/NamedStatement.h"

#include <cctype>

#include "game/login/DbError.h"

namespace {

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Index just past a quoted run opened at `i` by `quote`; doubled quotes and,
// outside backticks, backslash escapes stay inside.
size_t SkipQuoted(std::string_view sql, size_t i, char quote) {
    for (size_t j = i + 1; j < sql.size(); ++j) {
        // Steps over the escaped character too, so the quote in 'a\'b' does not end the run.
        if (quote != '`' && sql[j] == '\\') {
            ++j;
            continue;
        }
        if (sql[j] == quote) {
            if (j + 1 < sql.size() && sql[j + 1] == quote) {
                ++j;
                continue;
            }
            return j + 1;
        }
    }
    // An unclosed quote takes in the rest of the text, so no marker is made after it.
    return sql.size();
}

// Lets callers list a parameter as either "@name" or "name"; recorded names have no "@".
std::string_view Stripped(std::string_view name) {
    if (!name.empty() && name.front() == '@') name.remove_prefix(1);
    return name;
}

}  // namespace

NamedStatement NamedStatement::Parse(std::string_view sql) {
    NamedStatement out;
    out.positionalSql_.reserve(sql.size());
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        size_t end = i + 1;
        if (c == '\'' || c == '"' || c == '`') {
            // A space must follow the two dashes, so in "5--@n" the parameter is still found.
            end = SkipQuoted(sql, i, c);
        } else if (c == '#' || (c == '-' && sql.substr(i, 3) == "-- ")) {
            end = sql.find('\n', i);
            end = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '/' && sql.substr(i, 2) == "/*") {
            end = sql.find("*/", i + 2);
            end = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '@') {
            if (i + 1 < sql.size() && sql[i + 1] == '@') {
                end = i + 2;
                while (end < sql.size() && NameChar(sql[end])) ++end;
            } else {
                end = i + 1;
                while (end < sql.size() && NameChar(sql[end])) ++end;
                // A lone "@" with no name after it falls through and is copied as text.
                if (end > i + 1) {
                    out.names_.emplace_back(sql.substr(i + 1, end - i - 1));
                    out.positionalSql_ += '?';
                    i = end;
                    continue;
                }
            }
        }
        out.positionalSql_.append(sql.substr(i, end - i));
        i = end;
    }
    return out;
}

// The pointers refer into `parameters`, which must outlive the result. A name used twice gets the
// same pointer twice, the first of duplicate entries wins, and entries that no marker uses are
// ignored.
std::vector<const DbValue*> NamedStatement::Bind(const DbParameters& parameters) const {
    std::vector<const DbValue*> values;
    values.reserve(names_.size());
    for (const auto& name : names_) {
        const DbValue* found = nullptr;
        for (const auto& p : parameters) {
            if (Stripped(p.name) == name) {
                found = &p.value;
                break;
            }
        }
        if (!found) throw DbUsageError("parameter @" + name + " is missing");
        values.push_back(found);
    }
    return values;
}
