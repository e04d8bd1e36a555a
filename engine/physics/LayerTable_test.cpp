#include "engine/physics/LayerTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine::physics {
namespace {

TEST(LayerTable, BuiltInNamesAndMasks) {
    LayerTable layers;
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    EXPECT_EQ(layers.NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(layers.Name(2), "Ignore Raycast");
    EXPECT_EQ(LayerTable::kDefaultRaycastLayers & LayerTable::MaskOf(2), 0u);
    EXPECT_EQ(LayerTable::kDefaultRaycastLayers | LayerTable::MaskOf(2), LayerTable::kAllLayers);
}

TEST(LayerTable, NamedLayersBuildMasksAndUnknownNamesAddNothing) {
    LayerTable layers;
    layers.SetName(8, "Item");
    layers.SetName(31, "Trigger");
    EXPECT_EQ(layers.NameToLayer("Item"), 8);
    EXPECT_EQ(layers.Mask({"Item", "Trigger", "Nothing"}), (1u << 8) | (1u << 31));
    EXPECT_EQ(layers.NameToLayer("Nothing"), -1);
    EXPECT_EQ(layers.NameToLayer(""), -1);
    EXPECT_EQ(LayerTable::MaskOf(-1), 0u);
    EXPECT_EQ(LayerTable::MaskOf(32), 0u);
}

TEST(LayerTable, RenamingAndClearing) {
    LayerTable layers;
    layers.SetName(8, "Item");
    layers.SetName(8, "Loot");
    EXPECT_EQ(layers.NameToLayer("Item"), -1);
    layers.SetName(8, "");
    EXPECT_EQ(layers.NameToLayer("Loot"), -1);
    EXPECT_EQ(layers.Name(8), "");
    EXPECT_EQ(layers.Name(40), "");
}

TEST(LayerTable, RefusesLayersOutsideTheRangeAndTakenNames) {
    LayerTable layers;
    EXPECT_THROW(layers.SetName(32, "X"), std::out_of_range);
    EXPECT_THROW(layers.SetName(-1, "X"), std::out_of_range);
    EXPECT_THROW(layers.SetName(9, "Ignore Raycast"), std::invalid_argument);
    EXPECT_EQ(layers.Name(9), "");
}

}  // namespace
}  // namespace engine::physics
