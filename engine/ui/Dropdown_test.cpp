/*
 * Plays a dropdown through real pointer clicks in a test scene: opening, choosing a row, and
 * closing without a choice. A second test covers the option list and the caption without opening
 * anything.
 */
#include "engine/ui/Dropdown.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/ElementPath.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

TEST(Dropdown, ChoosingAnOptionFromTheListOnTop) {
    UiTestScene t;
    Dropdown& servers = UiBuilder::CreateDropdown(t.root, "Servers", {0, 100}, {300, 40}, {"하늘", "바다"});
    // A panel made later would cover the list if the list were not moved last under the root.
    UiBuilder::CreateImage(t.root, "Cover", {0, 0}, {400, 200});
    int chosen = -1;
    servers.onValueChanged.AddListener([&](int i) { chosen = i; });
    EXPECT_EQ(servers.CaptionText()->Text(), "하늘");

    t.driver.Click(UiDriver::CenterOf(servers.GetGameObject()));
    ASSERT_TRUE(servers.IsExpanded());
    GameObject& item1 = ElementPath::Get(t.root, "Dropdown List/Content/Item 1");
    EXPECT_EQ(ElementPath::Get(item1, "Label").GetComponent<Label>()->Text(), "바다");
    // The raycast must give the item itself, not its label and not the cover made after the
    // dropdown.
    EXPECT_EQ(t.ui.Events().Raycast(UiDriver::CenterOf(item1)), &item1);
    t.driver.Click(UiDriver::CenterOf(item1));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(servers.Value(), 1);
    EXPECT_EQ(servers.CaptionText()->Text(), "바다");
    EXPECT_FALSE(servers.IsExpanded());
    // The list counts as closed right after the click, but its objects are looked for only after
    // another step.
    t.driver.Step();
    EXPECT_EQ(ElementPath::Find(t.root, "Dropdown List"), nullptr);

    // A click beside the list closes it without a choice.
    t.driver.Click(UiDriver::CenterOf(servers.GetGameObject()));
    ASSERT_TRUE(servers.IsExpanded());
    t.driver.Click({5, 5});
    EXPECT_FALSE(servers.IsExpanded());
    EXPECT_EQ(servers.Value(), 1);
}

TEST(Dropdown, OptionsClearedAddedAndRefreshed) {
    UiTestScene t;
    Dropdown& d = UiBuilder::CreateDropdown(t.root, "D", {}, {200, 30}, {"a", "b", "c"});
    // Begins at the last option, so that clearing has an index to bring back to 0.
    d.SetValueWithoutNotify(2);
    d.ClearOptions();
    EXPECT_EQ(d.Value(), 0);
    EXPECT_EQ(d.CaptionText()->Text(), "");
    d.AddOptions({"x", "y"});
    // The index is still 0, so the first added option shows without being chosen.
    EXPECT_EQ(d.CaptionText()->Text(), "x");
    d.SetValue(7);
    EXPECT_EQ(d.Value(), 1);
}

}  // namespace
}  // namespace engine::ui
