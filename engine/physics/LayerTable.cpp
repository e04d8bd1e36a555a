/*
 * Holds the layer names and a symmetric matrix of which layers pair, and builds both from JSON.
 * Load opens and parses a file and hands it to FromJson, which fills a fresh table with the names
 * first and the pairings second, because pairings refer to layers by name. Errors in the content
 * start as exceptions about the entry and leave Load as an AssetError with the file's name. One
 * process-wide table, replaced as a whole by LoadProject and ResetProject, serves as the
 * project's.
 */
#include "engine/physics/LayerTable.h"

#include "engine/core/AssetError.h"
#include "engine/core/Resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <utility>

namespace engine::physics {

namespace {

// Guards both the array index and the shift: shifting a 32-bit value by 32 or more, or by a
// negative count, is undefined.
void CheckLayer(int layer) {
    if (layer < 0 || layer >= LayerTable::kCount) {
        throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
    }
}

// Built on first use, so Project() gives the built-in table before anything is loaded. The object
// stays in place when reloaded: a reference from Project() remains valid but sees the new
// contents.
LayerTable& ProjectSlot() {
    static LayerTable table;
    return table;
}

// Unlike Mask, which ignores unknown names, this refuses them, so a misspelt layer in the asset is
// reported. The text in where starts the message.
int LayerNamed(const LayerTable& table, const nlohmann::json& name, std::string_view where) {
    if (!name.is_string()) throw std::invalid_argument(fmt::format("{}: a layer name is not text", where));
    const int layer = table.NameToLayer(name.get<std::string>());
    if (layer < 0)
        throw std::invalid_argument(fmt::format("{}: no layer is named \"{}\"", where, name.get<std::string>()));
    return layer;
}

void NameLayers(LayerTable& table, const nlohmann::json& section) {
    if (!section.is_object()) throw std::invalid_argument("\"layers\" is not an object of layer numbers and names");
    for (const auto& [key, name] : section.items()) {
        size_t used = 0;
        int layer = -1;
        try {
            // stoi stops at the first character that is not part of the number, so "8x" leaves
            // used at 1 of 2 and is refused below. Text without digits, or a value too large for
            // int, throws and ends up as used = 0.
            layer = std::stoi(key, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != key.size()) {
            throw std::invalid_argument(fmt::format("\"layers\": layer \"{}\" is not a number", key));
        }
        if (!name.is_string() || name.get<std::string>().empty()) {
            throw std::invalid_argument(fmt::format("\"layers\": layer {} has no name", key));
        }
        // The built-in layers keep their names: queries and picks rely on them.
        const std::string builtIn = LayerTable().Name(layer);
        // Repeating the built-in name, such as "0": "Default", is accepted. A layer outside 0..31
        // has an empty name here, so it passes on to SetName, which refuses it. builtIn is a copy
        // because the temporary table it was read from no longer exists.
        if (!builtIn.empty() && builtIn != name.get<std::string>()) {
            throw std::invalid_argument(fmt::format("\"layers\": layer {} is \"{}\"", layer, builtIn));
        }
        // SetName throws out_of_range or invalid_argument; both become invalid_argument here, with
        // the section named.
        try {
            table.SetName(layer, name.get<std::string>());
        } catch (const std::exception& e) {
            throw std::invalid_argument(fmt::format("\"layers\": {}", e.what()));
        }
    }
}

void SetCollisions(LayerTable& table, const nlohmann::json& section) {
    if (!section.is_object()) throw std::invalid_argument("\"collisions\" is not an object of layer names and lists");
    std::array<uint32_t, LayerTable::kCount> rows{};
    // Tells a layer with an empty list, which pairs with nothing, from a layer with no entry,
    // which leaves the choice to the others.
    uint32_t listed = 0;
    for (const auto& [key, partners] : section.items()) {
        const std::string where = fmt::format("\"collisions\": \"{}\"", key);
        const int layer = LayerNamed(table, key, "\"collisions\"");
        if (!partners.is_array()) throw std::invalid_argument(where + " is not a list of layer names");
        for (const auto& partner : partners)
            rows[size_t(layer)] |= LayerTable::MaskOf(LayerNamed(table, partner, where));
        listed |= LayerTable::MaskOf(layer);
    }
    for (int a = 0; a < LayerTable::kCount; ++a) {
        for (int b = a + 1; b < LayerTable::kCount; ++b) {
            // Two layers can disagree only if both have an entry. If one has none, the other's
            // list decides for the pair.
            if ((listed & LayerTable::MaskOf(a)) == 0 || (listed & LayerTable::MaskOf(b)) == 0) continue;
            const bool ab = (rows[size_t(a)] & LayerTable::MaskOf(b)) != 0;
            const bool ba = (rows[size_t(b)] & LayerTable::MaskOf(a)) != 0;
            if (ab != ba) {
                throw std::invalid_argument(fmt::format("\"collisions\": \"{}\" and \"{}\" disagree whether they pair",
                                                        table.Name(a), table.Name(b)));
            }
        }
    }
    // The table starts with every pair set, so applying an entry means clearing what it leaves
    // out. With "Aggro": ["Player"] that is 31 of 32 layers, Aggro itself included: a layer pairs
    // with itself only when it lists itself. Checking first for disagreement ensures that no entry
    // clears a pair another one lists.
    for (int a = 0; a < LayerTable::kCount; ++a) {
        if ((listed & LayerTable::MaskOf(a)) == 0) continue;
        for (int b = 0; b < LayerTable::kCount; ++b) {
            if ((rows[size_t(a)] & LayerTable::MaskOf(b)) == 0) table.SetLayersCollide(a, b, false);
        }
    }
}

}  // namespace

LayerTable LayerTable::FromJson(const nlohmann::json& asset) {
    if (!asset.is_object()) throw std::invalid_argument("not an object");
    for (const auto& [key, value] : asset.items()) {
        // A misspelt key such as "layer" is refused here instead of being silently ignored.
        if (key != "type" && key != "layers" && key != "collisions") {
            throw std::invalid_argument(fmt::format("unknown key \"{}\"", key));
        }
    }
    if (asset.contains("type") && asset["type"] != "Layers") throw std::invalid_argument("\"type\" is not \"Layers\"");
    LayerTable table;
    if (asset.contains("layers")) NameLayers(table, asset["layers"]);
    if (asset.contains("collisions")) SetCollisions(table, asset["collisions"]);
    return table;
}

LayerTable LayerTable::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw AssetError(file.generic_string(), "cannot be read");
    // Parse errors and refused entries both derive from std::exception, so callers have one type
    // to catch.
    try {
        return FromJson(nlohmann::json::parse(in));
    } catch (const std::exception& e) {
        throw AssetError(file.generic_string(), e.what());
    }
}

std::filesystem::path LayerTable::ProjectFile() { return Resources::AssetsRoot() / "Settings" / "Layers.json"; }

const LayerTable& LayerTable::Project() { return ProjectSlot(); }

void LayerTable::LoadProject(const std::filesystem::path& file) {
    // Load finishes before the assignment, so a file that is refused leaves the current table as
    // it was.
    ProjectSlot() = std::filesystem::exists(file) ? Load(file) : LayerTable();
}

void LayerTable::ResetProject() { ProjectSlot() = LayerTable(); }

LayerTable::LayerTable() {
    names[kDefault] = "Default";
    names[kIgnoreRaycast] = "Ignore Raycast";
    collisionMasks.fill(kAllLayers);
}

void LayerTable::SetLayersCollide(int a, int b, bool collide) {
    CheckLayer(a);
    CheckLayer(b);
    // Writes both rows to keep the matrix symmetric, which lets LayersCollide read just one.
    // Clearing 11 and 10 drops bit 10 of row 11 and bit 11 of row 10; when a equals b the same bit
    // is written twice.
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        uint32_t& mask = collisionMasks[static_cast<size_t>(from)];
        mask = collide ? (mask | (1u << to)) : (mask & ~(1u << to));
    }
}

bool LayerTable::LayersCollide(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    return (collisionMasks[static_cast<size_t>(a)] & (1u << b)) != 0;
}

void LayerTable::SetName(int layer, std::string name) {
    CheckLayer(layer);
    if (!name.empty()) {
        const int owner = NameToLayer(name);
        // Giving a layer the name it already has is allowed. Empty names skip this check, as many
        // layers may be unnamed.
        if (owner >= 0 && owner != layer) {
            throw std::invalid_argument("layer name \"" + name + "\" already names layer " + std::to_string(owner));
        }
    }
    names[static_cast<size_t>(layer)] = std::move(name);
}

const std::string& LayerTable::Name(int layer) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names[static_cast<size_t>(layer)] : none;
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Without this, an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

uint32_t LayerTable::Mask(std::initializer_list<std::string_view> wanted) const {
    uint32_t mask = 0;
    for (std::string_view name : wanted) mask |= MaskOf(NameToLayer(name));
    return mask;
}

}  // namespace engine::physics
