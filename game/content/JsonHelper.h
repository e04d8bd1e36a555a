#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// A JSON array carried as the single field "Items" of a JSON object.
struct JsonHelper {
    template <typename T>
    struct Wrapper {
        std::vector<T> Items;
    };

    // Parses {"Items": [...]}. Broken JSON throws nlohmann::json::parse_error;
    // JSON that is not an object throws std::invalid_argument; an object
    // without "Items" gives an empty array.
    template <typename T>
    static std::vector<T> FromJson(std::string_view json) {
        nlohmann::json parsed = nlohmann::json::parse(json);
        if (!parsed.is_object()) throw std::invalid_argument("JsonHelper.FromJson: the text is not a JSON object");
        Wrapper<T> wrapper;
        auto items = parsed.find("Items");
        if (items != parsed.end() && !items->is_null()) wrapper.Items = items->get<std::vector<T>>();
        return wrapper.Items;
    }

    // Writes {"Items": [...]} as compact JSON.
    template <typename T>
    static std::string ToJson(const std::vector<T>& array) {
        Wrapper<T> wrapper{array};
        nlohmann::json json = nlohmann::json::object();
        json["Items"] = wrapper.Items;
        return json.dump();
    }
};
