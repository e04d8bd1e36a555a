#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "game/content/Extensions.h"

// The one builder of the content dictionaries (skills, items, quests,
// recipes): definitions are looked up by name, so a name used twice under the
// content root is an authoring error that builds nothing rather than a
// dictionary that silently keeps one of the two.
struct DefinitionDictionary {
    // Logs one error per repeated name and returns false when there is any.
    // typeName names the definition class, example a name to show the renaming with.
    template <class T>
    static bool NamesAreUnique(const std::vector<const T*>& assets, std::string_view typeName,
                               std::string_view example) {
        std::vector<std::string> duplicates = Extensions::FindDuplicates(assets, [](const T* a) { return a->name; });
        std::string ex(example);
        for (const std::string& duplicate : duplicates)
            engine::Log::Error("Resources folder contains multiple " + std::string(typeName) + "s with the name " +
                               duplicate + ". If you are using subfolders like 'Warrior/" + ex + "' and 'Archer/" + ex +
                               "', then rename them to 'Warrior/(Warrior)" + ex + "' and 'Archer/(Archer)" + ex +
                               "' instead.");
        return duplicates.empty();
    }

    // The definitions by the stable hash of their names, or none (logged) when a name repeats.
    template <class T>
    static std::optional<std::unordered_map<int32_t, const T*>> ByNameHash(const std::vector<const T*>& assets,
                                                                           std::string_view typeName,
                                                                           std::string_view example) {
        if (!NamesAreUnique(assets, typeName, example)) return std::nullopt;
        std::unordered_map<int32_t, const T*> dictionary;
        for (const T* asset : assets) {
            int32_t hash = Extensions::GetStableHashCode(asset->name);
            // Two different names with one hash.
            if (!dictionary.emplace(hash, asset).second)
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            std::to_string(hash));
        }
        return dictionary;
    }
};
