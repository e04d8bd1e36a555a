/*
 * Checks path lookup on a three-level tree whose top element is inactive, comparing objects by
 * address.
 */
#include "engine/ui/ElementPath.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

TEST(ElementPath, FindsChildrenByNamesInactiveOnesIncluded) {
    UiTestScene t;
    GameObject& window = UiBuilder::Element(t.root, "Inventory");
    GameObject& slots = UiBuilder::Element(window, "Slots");
    GameObject& slot3 = UiBuilder::Element(slots, "3");
    window.SetActive(false);
    EXPECT_EQ(ElementPath::Find(t.root, "Inventory/Slots/3"), &slot3);
    EXPECT_EQ(&ElementPath::Get(t.root, "Inventory/Slots"), &slots);
    EXPECT_EQ(ElementPath::Find(t.root, ""), &t.root);
    EXPECT_EQ(ElementPath::Find(t.root, "Inventory/Nope/3"), nullptr);
    try {
        // The walk stops at "Nope" and never looks for "3", so the message must name the middle
        // part and not the last one.
        ElementPath::Get(t.root, "Inventory/Nope/3");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("\"Nope\""), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::ui
