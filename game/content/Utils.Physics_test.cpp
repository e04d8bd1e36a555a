/*
 * Places box colliders in a stepped scene and checks the closest-point, distance and raycast
 * helpers with coordinates that can be worked out by hand. The boxes are centred on their object's
 * position, so half the size reaches out to each side.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/testing/SteppedScene.h"
#include "game/content/Extensions.h"
#include "game/content/Utils.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::physics::BoxCollider2D;

class UtilsPhysics : public ::testing::Test {
protected:
    // The default size of 2 by 2 reaches 1 unit from the centre. With a parent given, the box
    // becomes part of that object's hierarchy, which the raycast test relies on.
    BoxCollider2D& Box(const char* name, Vector2 at, Vector2 size = {2, 2}, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = world.scene.CreateObject(name, parent);
        object.GetTransform().SetPosition(Vector3(at));
        auto& box = object.AddComponent<BoxCollider2D>();
        box.size = size;
        return box;
    }

    engine::testing::SteppedScene world;
};

TEST_F(UtilsPhysics, ClosestDistanceIsBetweenTheTwoNearestBoxPoints) {
    struct Case {
        Vector2 a;
        Vector2 b;
        float expected;
    };
    const Case cases[] = {
        {{0, 0}, {3, 0}, 1.0f},             // points (1, 0) and (2, 0)
        {{0, 0}, {1, 0}, 1.0f},             // overlapping: points (1, 0) and (0, 0)
        {{0, 0}, {0, 0}, 0.0f},             // the same centre: both points coincide
        {{0, 0}, {4, 4}, std::sqrt(8.0f)},  // corners (1, 1) and (3, 3)
    };
    // Boxes of earlier cases stay in the scene, which does not matter because the distance depends
    // on the two colliders passed in.
    for (const Case& c : cases) {
        auto& a = Box("A", c.a);
        auto& b = Box("B", c.b);
        EXPECT_NEAR(Utils::ClosestDistance(a, b), c.expected, 1e-5f) << c.b.x << "," << c.b.y;
        // The order of the arguments must not change the distance.
        EXPECT_NEAR(Utils::ClosestDistance(b, a), c.expected, 1e-5f);
    }
}

TEST_F(UtilsPhysics, ClosestPointOnBounds) {
    // The box spans x 2 to 4 and y 1 to 7, so (0, 0) is pulled to the corner (2, 1) and (10, 4) to
    // the right edge at (4, 4).
    auto& box = Box("Crate", {3, 4}, {2, 6});
    EXPECT_EQ(Extensions::ClosestPointOnBounds(box, {0, 0}), Vector2(2, 1));
    EXPECT_EQ(Extensions::ClosestPointOnBounds(box, {3.5f, 5}), Vector2(3.5f, 5));  // inside
    EXPECT_EQ(Extensions::ClosestPointOnBounds(box, {10, 4}), Vector2(4, 4));
}

TEST_F(UtilsPhysics, RaycastWithoutTheIgnoredHierarchy) {
    auto& player = Box("Player", {0, 0});
    Box("Weapon", {0, 0}, {1, 1}, &player.GetGameObject());
    auto& behind = Box("Monster", {0, 0}, {4, 4});
    // The ray starts at z -10 and runs towards positive z, through the shared centre of all three
    // boxes. The player and its child weapon are ignored, which leaves the monster.
    const Vector3 origin{0, 0, -10};
    const Vector3 down{0, 0, 1};
    auto hit = Utils::Raycast2DWithout(world.scene, origin, down, player.GetGameObject());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, &behind);
    // Nothing is left when the only collider is the ignored one's.
    engine::testing::SteppedScene alone;
    // A separate scene is needed, since the monster in the first one would still be hit.
    engine::GameObject& solo = alone.scene.CreateObject("Solo");
    solo.AddComponent<BoxCollider2D>();
    EXPECT_FALSE(Utils::Raycast2DWithout(alone.scene, origin, down, solo));
    EXPECT_EQ(solo.Layer(), 0);  // layers are untouched
}

}  // namespace
