#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine::physics {

// Names of the 32 object layers; a query's layer mask has bit i for layer i.
// A project names its layers, and says which of them pair in triggers, once,
// in its settings asset (Settings/Layers.json under the content folder):
//
//   {"type": "Layers",
//    "layers": {"8": "Item", "10": "Player", "11": "Aggro"},
//    "collisions": {"Aggro": ["Player"]}}
//
// "layers" names layers 0..31 next to the built-in "Default" (0) and "Ignore
// Raycast" (2). "collisions" gives a layer the only layers it pairs with, both
// ways (an aggro area pairs with players, not with walls, zones or other
// monsters' areas); two entries that disagree about a pair are refused. Every
// physics world starts from the project's table.
class LayerTable {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    // What ray casts and picks see unless told otherwise: everything but "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

    LayerTable();

    // Names a layer; an empty name clears it. A layer outside 0..31, or a name
    // another layer already has, is refused with an exception.
    void SetName(int layer, std::string name);

    // "" for an unnamed layer or one outside 0..31.
    const std::string& Name(int layer) const;

    // -1 when no layer has the name.
    int NameToLayer(std::string_view name) const;

    // The mask of the named layers; names no layer has add nothing.
    uint32_t Mask(std::initializer_list<std::string_view> names) const;

    // Whether triggers on one layer pair with colliders on the other (both
    // ways). Every pair of layers does until told otherwise, so that an aggro
    // area is set to see players and not walls, zones or other monsters. A
    // layer outside 0..31 is refused with an exception.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    // Bit j of entry i: layer i pairs with layer j.
    const std::array<uint32_t, kCount>& CollisionMasks() const { return collisionMasks; }

    static uint32_t MaskOf(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }

    // The table read from the asset's JSON; a malformed entry is refused with
    // std::invalid_argument saying which.
    static LayerTable FromJson(const nlohmann::json& asset);
    // The table in a file; AssetError naming the file when it cannot be read or used.
    static LayerTable Load(const std::filesystem::path& file);
    // Resources::AssetsRoot()/Settings/Layers.json.
    static std::filesystem::path ProjectFile();

    // The project's table, which every new physics world copies: the
    // built-in names until LoadProject reads the asset (at start, before the
    // first scene); a missing file keeps the built-in names.
    static const LayerTable& Project();
    static void LoadProject(const std::filesystem::path& file = ProjectFile());
    // Back to the built-in names (tests).
    static void ResetProject();

private:
    std::array<std::string, kCount> names;
    std::array<uint32_t, kCount> collisionMasks;
};

}  // namespace engine::physics
