#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "game/content/ContentAsset.h"

// A realm (faction) an actor belongs to or is allied with; its identity is
// its asset name. Only the name is used so far.
class VOK_Tmpl_Realm : public ContentAsset {
public:
    using Dictionary = std::unordered_map<int32_t, const VOK_Tmpl_Realm*>;
    static constexpr const char* folder = "Realm/";

    // Every realm under "Realm/" by name hash, built on first access; none
    // while the folder holds repeated names (each access then loads and logs again).
    static const Dictionary* dict();
    static std::optional<Dictionary> BuildDictionary(const std::vector<const VOK_Tmpl_Realm*>& realms);
    // The registered realm of that name hash, or none; what the actors look realms up with.
    static const ContentAsset* Find(int32_t nameHash);

    void Load(const nlohmann::json& json) override;
};
