#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::json_enum {

// Authored enums: by name, or by number in declaration order (the value is
// the index of its name). Anything else throws std::invalid_argument saying
// what was expected; `what` names the kind of value ("sorting layer").
template <class E, class NameOf>
E Read(const nlohmann::json& j, int count, NameOf nameOf, const char* what) {
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        std::string known;
        for (int i = 0; i < count; ++i) {
            if (nameOf(i) == text) return static_cast<E>(i);
            known += (i ? ", " : "") + std::string(nameOf(i));
        }
        throw std::invalid_argument("unknown " + std::string(what) + " \"" + text + "\" (known: " + known + ")");
    }
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        if (n >= 0 && n < count) return static_cast<E>(n);
        throw std::invalid_argument(std::string(what) + " " + std::to_string(n) + " is not in 0.." +
                                    std::to_string(count - 1));
    }
    throw std::invalid_argument("a " + std::string(what) + " must be a name or a number, not " + j.dump());
}

template <class E, size_t N>
E Read(const nlohmann::json& j, const std::array<std::string_view, N>& names, const char* what) {
    return Read<E>(
        j, static_cast<int>(N), [&](int i) { return names[static_cast<size_t>(i)]; }, what);
}

template <class E, size_t N>
void Read(const nlohmann::json& j, E& value, const std::array<std::string_view, N>& names, const char* what) {
    value = Read<E>(j, names, what);
}

// Written by name; a value outside the names (never authored) as its number.
template <class E, size_t N>
void Write(nlohmann::json& j, E value, const std::array<std::string_view, N>& names) {
    auto i = static_cast<size_t>(value);
    j = i < N ? nlohmann::json(std::string(names[i])) : nlohmann::json(static_cast<long long>(i));
}

}  // namespace engine::json_enum
