/*
 * Loads crafting recipes and decides whether a set of placed slots makes one of them. Load fills a
 * recipe from JSON and finishes with Validate, which fixes the ingredient list at recipeSize
 * entries. dict() builds the name dictionary on first access and keeps it until the content root
 * changes.
 */
#include "game/content/ScriptableRecipe.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/CraftingClass.h"
#include "game/content/DefinitionDictionary.h"
#include "game/content/Extensions.h"
#include "game/content/ItemSlot.h"
#include "game/content/ScriptableItem.h"

namespace {

// The static initialiser registers the reset callback once, on first use. An empty optional means
// either not built yet or failed to build, and dict() tries again in both cases.
std::optional<ScriptableRecipe::Dictionary>& Cache() {
    static std::optional<ScriptableRecipe::Dictionary> cache;
    static const bool resetOnRootChange = [] {
        ContentLoader::OnRootChanged([] { cache.reset(); });
        return true;
    }();
    (void)resetOnRootChange;
    return cache;
}

bool Counts(const ScriptableItemAndAmount& ingredient) { return ingredient.item != nullptr && ingredient.amount >= 1; }

const ScriptableItem& DefinitionOf(const ItemSlot& slot) {
    const ScriptableItem* definition = slot.item.data();
    if (!definition)
        throw std::invalid_argument("A crafting slot holds an item with hash=" + std::to_string(slot.item.hash) +
                                    " that names no ScriptableItem");
    return *definition;
}

}  // namespace

// Reserves capacity only; the list stays empty until Validate sizes it.
ScriptableRecipe::ScriptableRecipe() { ingredients.reserve(recipeSize); }

const ScriptableRecipe::Dictionary* ScriptableRecipe::dict() {
    if (!Cache()) Cache() = BuildDictionary(ContentLoader::LoadFolder<ScriptableRecipe>(folder));
    return Cache() ? &*Cache() : nullptr;
}

std::optional<ScriptableRecipe::Dictionary> ScriptableRecipe::BuildDictionary(
    const std::vector<const ScriptableRecipe*>& recipes) {
    if (!DefinitionDictionary::NamesAreUnique(recipes, "ScriptableRecipe", "Ring")) return std::nullopt;
    Dictionary dictionary;
    for (const ScriptableRecipe* recipe : recipes) {
        dictionary.inLoadOrder.push_back(recipe);
        dictionary.byName.emplace(recipe->name, recipe);
    }
    return dictionary;
}

bool ScriptableRecipe::CanCraftWith(const std::vector<ItemSlot>& items, const std::string& className,
                                    int32_t CraftAmount) const {
    // An amount below one would need nothing of any ingredient.
    if (CraftAmount < 1) return false;
    // Worked on as a copy, because each matched slot is erased so that no later ingredient can use
    // it again.
    std::vector<ItemSlot> remaining = items;

    for (const ItemSlot& slot : remaining) {
        // An empty slot skips the definition and class checks but stays in the list. It can never
        // satisfy a need of 1 or more, so it still counts as left over at the end.
        if (slot.amount < 1) continue;
        const ScriptableItem& definition = DefinitionOf(slot);
        if (!definition.IsCraftingItem) return false;
        bool classMayCraft = std::any_of(definition.CraftingClassName.begin(), definition.CraftingClassName.end(),
                                         [&](craftingClass c) { return CraftingClassName(c) == className; });
        if (!classMayCraft) return false;
    }

    // Without this, a recipe whose entries are all ignored would match an empty table.
    if (std::none_of(ingredients.begin(), ingredients.end(), Counts)) return false;

    for (const ScriptableItemAndAmount& ingredient : ingredients) {
        if (!Counts(ingredient)) continue;
        // In 64 bits, so that a large amount cannot wrap into a small need.
        int64_t needed = int64_t{ingredient.amount} * int64_t{CraftAmount};
        // One slot has to cover the whole need; amounts are not added up across slots. A need of 2
        // is not met by two slots holding 1 each.
        auto fits = std::find_if(remaining.begin(), remaining.end(), [&](const ItemSlot& slot) {
            return slot.amount >= needed && slot.item.data() == ingredient.item;
        });
        if (fits == remaining.end()) return false;
        remaining.erase(fits);
    }
    return remaining.empty();
}

void ScriptableRecipe::Validate() { ingredients.resize(recipeSize); }

void ScriptableRecipe::Load(const nlohmann::json& json) {
    if (const nlohmann::json* list = AssetJson::Find(json, "ingredients")) {
        if (!list->is_array()) throw std::invalid_argument("field 'ingredients' must be a list");
        // Reached only when the key is present, so a missing list leaves the current entries
        // alone.
        ingredients.clear();
        for (const nlohmann::json& entry : *list) ingredients.push_back(ScriptableItemAndAmount::FromJson(entry));
    }
    result = ContentLoader::Reference<ScriptableItem>(json, "result");
    AssetJson::Read(json, "craftingTime", craftingTime);
    AssetJson::Read(json, "probability", probability);
    Validate();
}
