#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"

// An authored array of resource paths; an unset entry (null or "") stays as
// none, a path that names no asset of class T is refused naming the field.
template <class T>
void ReadReferenceList(const nlohmann::json& json, const char* key, std::vector<const T*>& list) {
    const nlohmann::json* field = AssetJson::Find(json, key);
    if (!field) return;
    if (!field->is_array()) throw std::invalid_argument(std::string("field '") + key + "' must be an array");
    list.clear();
    for (const nlohmann::json& entry : *field) {
        if (entry.is_null() || (entry.is_string() && entry.get<std::string>().empty())) {
            list.push_back(nullptr);
            continue;
        }
        if (!entry.is_string())
            throw std::invalid_argument(std::string("field '") + key + "' must hold resource paths");
        const std::string path = entry.get<std::string>();
        const T* asset = ContentLoader::LoadPath<T>(path);
        if (!asset)
            throw std::invalid_argument(std::string("field '") + key + "' names no fitting asset \"" + path + "\"");
        list.push_back(asset);
    }
}
