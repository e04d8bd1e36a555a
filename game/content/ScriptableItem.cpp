/*
 * Turns authored JSON into item definitions, indexes them by name hash, and supplies the tooltip
 * text and random option values built on them. dict() is the entry point: it loads the folder,
 * files the droppable items into level bands once, then builds the dictionary and caches it. The
 * cache, the bands and the filed flag are shared state that is cleared together when the content
 * root changes. Option ids drive two tables, one of texts and one of value ranges, both laid out
 * as three tiers of eleven stat kinds with a marker id after each tier.
 */
#include "game/content/ScriptableItem.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/DefinitionDictionary.h"
#include "game/content/Extensions.h"
#include "game/content/ItemSlot.h"
#include "game/content/TextFormat.h"
#include "game/content/UsableItem.h"

namespace {

struct OptionTexts {
    const char* prefix;  // title prefix
    const char* word;    // what the tooltip line says it raises
};

// Indexed by option id; the markers and Normal have no texts.
constexpr std::array<OptionTexts, 37> optionTexts = {{
    {"", ""},
    {"힘의", "힘이"},
    {"민첩의", "민첩이"},
    {"지능의", "지능이"},
    {"빛바랜", "고정데미지가"},
    {"지연의", "스킬의 지속시간이"},
    {"날카로운", "물리데미지(%)가"},
    {"탐색의", "마법데미지(%)가"},
    {"약탈의", "체력흡수(%)이"},
    {"탈진의", "마력흡수(%)이"},
    {"바위의", "물리방어력이"},
    {"신비한", "마법방어력이"},
    {"", ""},
    {"강인한", "힘이"},
    {"날렵한", "민첩이"},
    {"현명한", "지능이"},
    {"빛나는", "고정데미지가"},
    {"지속의", "스킬의 지속시간이"},
    {"위력적인", "물리데미지(%)가"},
    {"고찰의", "마법데미지(%)가"},
    {"갈망의", "체력흡수(%)이"},
    {"영혼의", "마력흡수(%)이"},
    {"암석의", "물리방어력이"},
    {"자연의", "마법방어력이"},
    {"", ""},
    {"파괴의", "힘이"},
    {"신속의", "민첩이"},
    {"확고의", "지능이"},
    {"화려한", "고정데미지가"},
    {"시간의", "스킬의 지속시간이"},
    {"매서운", "물리데미지(%)가"},
    {"확신의", "마법데미지(%)가"},
    {"탐욕의", "체력흡수(%)이"},
    {"마녀의", "마력흡수(%)이"},
    {"철벽의", "물리방어력이"},
    {"요정의", "마법방어력이"},
    {"", ""},
}};

// Gives nullptr outside 1 to 35, which the callers turn into an empty string. The markers 12 and
// 24 lie inside that range and reach table entries whose texts are empty.
const OptionTexts* TextsOf(ItemOptionBonus bonus) {
    auto id = static_cast<int32_t>(bonus);
    if (id < 1 || id > 35) return nullptr;
    return &optionTexts[static_cast<size_t>(id)];
}

// How an option's value is drawn: an integer from low to high (both ends), or
// low itself when low == high, divided by divisor.
struct OptionRoll {
    int32_t low;
    int32_t high;
    // Turns the integer draw into a fraction: {1, 9, 100} yields 0.01 to 0.09 in steps of 0.01.
    float divisor;
};

// Per stat kind in id order (Str, Dex, Wis, Fixed, SkillTime, PhysicalPercent,
// MagicalPercent, DrainHP, DrainMP, PhysicalDefense, MagicalDefense), per tier.
constexpr std::array<std::array<OptionRoll, 11>, 3> optionRolls = {{
    {{{1, 2, 1},
      {1, 2, 1},
      {1, 2, 1},
      {1, 39, 1},
      {1, 9, 100},
      {1, 9, 100},
      {1, 9, 100},
      {1, 1, 1000},
      {1, 1, 1000},
      {1, 4, 1},
      {1, 4, 1}}},
    {{{1, 3, 1},
      {1, 3, 1},
      {1, 3, 1},
      {1, 79, 1},
      {1, 19, 100},
      {1, 19, 100},
      {1, 19, 100},
      {1, 2, 1000},
      {1, 2, 1000},
      {1, 9, 1},
      {1, 9, 1}}},
    {{{1, 4, 1},
      {1, 4, 1},
      {1, 4, 1},
      {1, 139, 1},
      {1, 29, 100},
      {1, 29, 100},
      {1, 29, 100},
      {1, 4, 1000},
      {1, 4, 1000},
      {1, 19, 1},
      {1, 19, 1}}},
}};

// First option id of each stat kind, indexed by ItemOptionBonusType.
constexpr std::array<int32_t, 11> firstOptionOfKind = {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace

std::string ScriptableItem::OptionString(ItemOptionBonus bonus) {
    const OptionTexts* texts = TextsOf(bonus);
    return texts ? texts->prefix : "";
}

std::string ScriptableItem::OptionValueString(ItemOptionBonus bonus) {
    const OptionTexts* texts = TextsOf(bonus);
    return texts ? texts->word : "";
}

// The same stat kind recurs every 12 ids, once per tier, so an id fits when it lies 0, 12 or 24
// above the kind's first id. Kind 1 starts at id 3 and therefore accepts 3, 15 and 27.
bool ScriptableItem::OptionTypeValidate(ItemOptionBonusType bonusType, int32_t _bonus) {
    auto kind = static_cast<int32_t>(bonusType);
    if (kind < 0 || kind >= static_cast<int32_t>(firstOptionOfKind.size())) return false;
    int32_t offset = _bonus - firstOptionOfKind[static_cast<size_t>(kind)];
    return offset == 0 || offset == 12 || offset == 24;
}

// Splits the id into a tier (bonus / 12) and a stat kind (bonus % 12 - 1). For bonus 16 at level
// 59 that is tier 1, kind 3, the range 1 to 79; a draw of 40 times the level factor 2 gives 80.
float ScriptableItem::OptionValue(int32_t bonus, int32_t level) {
    // Multiples of 12 must be turned away before the lookup, because their kind index would be -1.
    if (bonus < 1 || bonus > 35 || bonus % 12 == 0) return 0.0f;
    const OptionRoll& roll = optionRolls[static_cast<size_t>(bonus / 12)][static_cast<size_t>(bonus % 12 - 1)];
    // Range excludes its upper bound, hence high + 1. A range of a single value takes no draw, so
    // it does not advance the shared generator.
    int32_t drawn = roll.low == roll.high ? roll.low : engine::Random::Range(roll.low, roll.high + 1);
    float value = roll.divisor == 1 ? static_cast<float>(drawn) : static_cast<float>(drawn) / roll.divisor;
    // Integer division makes the factor a step: levels up to 39 give 1, 40 to 59 give 2, and 60
    // gives 3.
    return value * static_cast<float>(std::max(1, level / 20));
}

// Assembles the title in a fixed order: skill mark, coloured option prefix, item name, enchant
// level. A blank name gives an empty title whatever the slot holds.
std::string ScriptableItem::ToolTipName(const ItemSlot& slotInfo) const {
    if (TextFormat::IsNullOrWhiteSpace(name)) return "";
    std::string title;
    if (slotInfo.HasSkill()) title += "HNL'";
    if (slotInfo.optionBonus != 0)
        title += " <color=#7D78FF>" + OptionString(static_cast<ItemOptionBonus>(slotInfo.optionBonus)) + "</color>";
    title += name;
    if (slotInfo.enchantStat > 0) title += " +" + std::to_string(slotInfo.enchantStat);
    return title;
}

// Builds a line-by-line rich text from the slot's state and the definition's flags and prices. The
// title line goes through the virtual ToolTipName, so a subclass that overrides it changes this
// text too.
std::string ScriptableItem::ToolTip(const ItemSlot& slotInfo) const {
    std::string tip;
    if (!TextFormat::IsNullOrWhiteSpace(name)) tip += ToolTipName(slotInfo) + "\n";
    if (slotInfo.enchantEnd || slotInfo.enchantStat >= 20)
        tip += "<color=#F2CB61>더이상 강화가 불가능한 아이템.</color>\n";
    if (!destroyable) tip += "<color=#FF5A5A>파괴 할수 없는 아이템.</color>\n";
    if (!sellable) tip += "<color=#FF5A5A>판매 할수 없는 아이템.</color>\n";
    if (!tradable) tip += "<color=#FF5A5A>거래 할수 없는 아이템.</color>\n";
    if (IsCraftingItem && !CraftingClassName.empty()) {
        tip += "<color=#BCE55C>제작 가능 직업</color> ";
        // The leading :: selects the free function, since the member list of the same name hides
        // it inside the class.
        for (craftingClass crafter : CraftingClassName) tip += fmt::format("[{0}] ", ::CraftingClassName(crafter));
        tip += "\n";
    }
    tip += "구매 가격 : <color=#F2CB61>" + std::to_string(buyPrice) + "</color>\n";
    tip += "판매 가격 : <color=#86E57F>" + std::to_string(sellPrice) + "</color>\n";
    return tip;
}

void ScriptableItem::Load(const nlohmann::json& json) {
    AssetJson::ReadEnum(json, "auctionHouseCategory", auctionHouseCategory);
    AssetJson::ReadEnum(json, "rarity", rarity, Rarity::Normal, Rarity::Unique);
    if (const nlohmann::json* it = AssetJson::Find(json, "color")) {
        auto values = it->get<std::vector<float>>();
        // Checked before copying because color has exactly four elements; a longer list would
        // write past its end and a shorter one would be read past its end.
        if (values.size() != 4)
            throw nlohmann::json::other_error::create(501, "field 'color' must hold four numbers", &json);
        for (size_t i = 0; i < 4; ++i) color[i] = values[i];
    }
    AssetJson::Read(json, "maxStack", maxStack);
    AssetJson::Read(json, "buyPrice", buyPrice);
    AssetJson::Read(json, "sellPrice", sellPrice);
    AssetJson::Read(json, "itemMallPrice", itemMallPrice);
    AssetJson::Read(json, "sellable", sellable);
    AssetJson::Read(json, "tradable", tradable);
    AssetJson::Read(json, "destroyable", destroyable);
    AssetJson::Read(json, "statEnchantable", statEnchantable);
    AssetJson::Read(json, "statEnchantResource", statEnchantResource);
    AssetJson::ReadEnum(json, "statEnchantGrade", statEnchantGrade, Rarity::Normal, Rarity::Unique);
    AssetJson::Read(json, "IsCraftingItem", IsCraftingItem);
    if (const nlohmann::json* it = AssetJson::Find(json, "CraftingClassName")) {
        // An authored list replaces the current one, so loading into the same object again does
        // not append duplicates.
        CraftingClassName.clear();
        for (const auto& entry : *it)
            CraftingClassName.push_back(
                AssetJson::EnumValue(entry, "CraftingClassName", json, craftingClass::마법사, craftingClass::도적));
    }
    AssetJson::Read(json, "toolTip", toolTip);
    AssetJson::Read(json, "itemStory", itemStory);
    AssetJson::Read(json, "image", image);
    // The editor keeps authored prices consistent: never sell above the buy price.
    if (sellPrice > buyPrice) sellPrice = buyPrice;
}

namespace {

// Kept apart from the cached dictionary, which stays empty after a failed build and so cannot tell
// whether the bands are already filled.
bool dropItemsFiled = false;

// Holds the dictionary and, on the first call, registers the root-change callback; the static
// initializer ensures it is registered only once. Dictionary, bands and flag have to be reset
// together: keeping the flag set would leave the bands empty after the next load.
std::optional<ScriptableItem::Dictionary>& cache() {
    static std::optional<ScriptableItem::Dictionary> instance;
    static const bool resetOnRootChange = [] {
        ContentLoader::OnRootChanged([] {
            instance.reset();
            ScriptableItem::dropItems().clear();
            dropItemsFiled = false;
        });
        return true;
    }();
    (void)resetOnRootChange;
    return instance;
}

}  // namespace

// Returns the bands as they stand without loading anything; dict() fills them on its first
// attempt.
ScriptableItem::DropBands& ScriptableItem::dropItems() {
    static DropBands instance;
    return instance;
}

std::optional<ScriptableItem::Dictionary> ScriptableItem::BuildDictionary(
    const std::vector<const ScriptableItem*>& assets) {
    std::optional<Dictionary> dictionary = DefinitionDictionary::ByNameHash(assets, "ScriptableItem", "Ring");
    // Repeated names end the build here, before any name length is checked.
    if (!dictionary) return dictionary;
    for (const ScriptableItem* item : assets) {
        // The warehouse stores the name in 32 characters; the server refuses a longer one.
        const auto characters = std::count_if(item->name.begin(), item->name.end(),
                                              [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top two bits and
        // are skipped, so a Hangul syllable of three bytes counts once.
        if (characters > kMaxStoredNameLength)
            throw std::invalid_argument("Item " + item->name + ": the name is longer than the " +
                                        std::to_string(kMaxStoredNameLength) + " characters the database stores");
    }
    return dictionary;
}

void ScriptableItem::FileDropItems(const std::vector<const ScriptableItem*>& assets, DropBands& bands) {
    for (const ScriptableItem* item : assets) {
        auto usable = dynamic_cast<const UsableItem*>(item);
        if (!usable || !usable->isDrop) continue;
        // Integer division rounds down to the band's start: minLevel 7 goes to band 5 and 12 to
        // band 10. The index operator creates a band on its first item.
        bands[usable->minLevel / 5 * 5].dropItem.push_back(item);
    }
}

// An empty result or an exception from the build leaves the cache empty, so the next call loads
// the folder again. A returned pointer refers into the cache and stays valid only until the
// content root changes.
const ScriptableItem::Dictionary* ScriptableItem::dict() {
    if (!cache()) {
        std::vector<const ScriptableItem*> assets = ContentLoader::LoadFolder<ScriptableItem>(folder);
        // The drop candidates are filed by the first attempt only, so a failed
        // build that is retried never files them twice.
        if (!dropItemsFiled) {
            dropItemsFiled = true;
            FileDropItems(assets, dropItems());
        }
        cache() = BuildDictionary(assets);
    }
    return cache() ? &*cache() : nullptr;
}
