#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Reading authored asset fields: a field that is absent keeps the default the
// definition was constructed with; a present field of the wrong shape throws.
struct AssetJson {
    template <class T>
    static void Read(const nlohmann::json& json, const char* key, T& field) {
        auto it = json.find(key);
        if (it == json.end() || it->is_null()) return;
        try {
            field = it->get<T>();
        } catch (const nlohmann::json::exception& error) {
            throw nlohmann::json::other_error::create(
                501, std::string("field '") + key + "': " + error.what(), &json);
        }
    }

    // An enumeration authored as its integer value.
    template <class E>
    static void ReadEnum(const nlohmann::json& json, const char* key, E& field) {
        auto it = json.find(key);
        if (it == json.end() || it->is_null()) return;
        if (!it->is_number_integer())
            throw nlohmann::json::other_error::create(501, std::string("field '") + key + "' must be an integer",
                                                      &json);
        field = static_cast<E>(it->get<int>());
    }
};
