#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/login/DbValue.h"

// SQL text with "@name" parameters turned into positional "?" markers. The scan
// skips quoted literals, backtick identifiers and comments, so an "@x" inside
// them stays text; "@@" (a server variable) is left alone.
class NamedStatement {
public:
    static NamedStatement Parse(std::string_view sql);

    const std::string& positionalSql() const { return positionalSql_; }
    // The parameter name of each marker, in order (a name may repeat).
    const std::vector<std::string>& names() const { return names_; }

    // The value of each marker. A name missing from the list is an error
    // before anything is sent.
    std::vector<const DbValue*> Bind(const DbParameters& parameters) const;

private:
    std::string positionalSql_;
    std::vector<std::string> names_;
};
