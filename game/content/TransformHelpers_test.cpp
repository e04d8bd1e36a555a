/*
 * Builds small parent and child trees in a stepped scene and runs both hierarchy helpers on them.
 * Removal shows in the child count after the frame has been stepped, while the enabled flag
 * changes at once on the object itself and on its child.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/TransformHelpers.h"

namespace {

class Marker : public engine::Component {};

TEST(TransformHelpers, RemoveAllChildrenAtTheEndOfTheFrame) {
    engine::testing::SteppedScene world;
    auto& parent = world.scene.CreateObject("Parent");
    world.scene.CreateObject("A", &parent);
    world.scene.CreateObject("B", &parent);
    TransformHelpers::RemoveAllChildren(parent);
    EXPECT_EQ(parent.ChildCount(), 2);  // still there until the frame ends
    world.Step();
    EXPECT_EQ(parent.ChildCount(), 0);
}

TEST(TransformHelpers, EnableComponentsInChildren) {
    engine::testing::SteppedScene world;
    auto& parent = world.scene.CreateObject("Parent");
    auto& child = world.scene.CreateObject("Child", &parent);
    auto& own = parent.AddComponent<Marker>();
    auto& childs = child.AddComponent<Marker>();
    // This switches off the components but leaves both objects active, so the later call with true
    // still finds the two markers.
    TransformHelpers::EnableComponentsInChildren<Marker>(parent, false);
    EXPECT_FALSE(own.Enabled());
    EXPECT_FALSE(childs.Enabled());
    TransformHelpers::EnableComponentsInChildren<Marker>(parent, true);
    EXPECT_TRUE(own.Enabled());
    EXPECT_TRUE(childs.Enabled());
}

}  // namespace
