#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/content/ContentAsset.h"
#include "game/content/ScriptableItemAndAmount.h"

class ScriptableItem;
struct ItemSlot;

// A crafting recipe: up to six ingredients, the item made, a crafting time and
// a success chance. Loaded once from "Recipes/" into a dictionary keyed by the
// asset name.
class ScriptableRecipe : public ContentAsset {
public:
    // The recipes by name, and in load order (the crafting window shows the
    // first that fits).
    struct Dictionary {
        std::vector<const ScriptableRecipe*> inLoadOrder;
        std::unordered_map<std::string, const ScriptableRecipe*> byName;
    };

    static constexpr const char* folder = "Recipes/";
    static constexpr int32_t recipeSize = 6;

    // Entries with no item or an amount below 1 are ignored.
    std::vector<ScriptableItemAndAmount> ingredients;
    const ScriptableItem* result = nullptr;
    float craftingTime = 1;
    float probability = 1;

    ScriptableRecipe();

    // The dictionary of every recipe under "Recipes/", built on first access;
    // none while the folder holds repeated names (each access then loads and
    // logs again).
    static const Dictionary* dict();
    // The dictionary over already loaded recipes: one error per repeated name and none.
    static std::optional<Dictionary> BuildDictionary(const std::vector<const ScriptableRecipe*>& recipes);

    // Whether the placed slots make exactly this recipe, craftAmount times, for
    // a player of that class: every placed item may be crafted by the class,
    // each ingredient takes the first remaining slot of its item holding
    // enough, and no slot is left over. An amount below 1 never crafts. A
    // non-empty slot without a loaded definition throws std::invalid_argument.
    virtual bool CanCraftWith(const std::vector<ItemSlot>& items, const std::string& className,
                              int32_t CraftAmount) const;

    // Exactly recipeSize ingredient entries: empty entries appended, extra ones removed.
    void Validate();

    // Reads the authored fields and validates them.
    void Load(const nlohmann::json& json) override;
};
