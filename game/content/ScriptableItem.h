#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/content/Category.h"
#include "game/content/ContentAsset.h"
#include "game/content/CraftingClass.h"
#include "game/content/ItemOptionBonus.h"

struct ItemSlot;

// The authored definition of an item kind; the asset name is the item's name
// and identity. Loaded once from "Designs/Datas/Items/" into a dictionary keyed
// by the name hash of the asset name.
class ScriptableItem : public ContentAsset {
public:
    enum class Rarity : int32_t { Normal = 0, Magic = 1, Rare = 2, Unique = 3 };

    // The drop candidates of one five-level band.
    struct DropItemInfo {
        std::vector<const ScriptableItem*> dropItem;
    };
    using Dictionary = std::unordered_map<int32_t, const ScriptableItem*>;
    using DropBands = std::map<int32_t, DropItemInfo>;

    static constexpr const char* folder = "Designs/Datas/Items/";
    // The longest name the database's item columns hold.
    static constexpr int kMaxStoredNameLength = 32;

    virtual ~ScriptableItem() = default;

    SubCategory auctionHouseCategory = SubCategory::머리;
    Rarity rarity = Rarity::Normal;
    float color[4] = {0, 0, 0, 0};
    int32_t maxStack = 0;
    int64_t buyPrice = 0;
    int64_t sellPrice = 0;
    int64_t itemMallPrice = 0;
    bool sellable = false;
    bool tradable = false;
    bool destroyable = false;
    bool statEnchantable = false;
    bool statEnchantResource = false;
    Rarity statEnchantGrade = Rarity::Normal;
    bool IsCraftingItem = false;
    std::vector<craftingClass> CraftingClassName;
    std::string toolTip;
    std::string itemStory;
    std::string image;

    // The dictionary of every item under "Designs/Datas/Items/", built on first
    // access; none while the folder holds repeated names.
    static const Dictionary* dict();
    // Usable items with isDrop set, by band (minLevel / 5 * 5).
    static DropBands& dropItems();

    // The dictionary over already loaded assets: one error per repeated name
    // and none, else keyed by the name hash (a hash shared by two names throws).
    static std::optional<Dictionary> BuildDictionary(const std::vector<const ScriptableItem*>& assets);
    // Files the droppable usable items into their bands, in asset order.
    static void FileDropItems(const std::vector<const ScriptableItem*>& assets, DropBands& bands);

    virtual std::string ToolTipName(const ItemSlot& slotInfo) const;
    virtual std::string ToolTip(const ItemSlot& slotInfo) const;

    // The random-option vocabulary.
    static std::string OptionString(ItemOptionBonus bonus);
    static std::string OptionValueString(ItemOptionBonus bonus);
    static bool OptionTypeValidate(ItemOptionBonusType bonusType, int32_t _bonus);
    // A rolled value of the option for an item of that level, drawn from the
    // engine's shared generator and scaled by max(1, level / 20); 0 without a
    // draw for Normal, the markers and ids outside the table.
    static float OptionValue(int32_t bonus, int32_t level);

    // Reads the authored fields; absent fields keep their defaults.
    void Load(const nlohmann::json& json) override;
};
