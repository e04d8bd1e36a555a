/*
 * Checks sphere overlaps and downward rays against small scenes built through At, one fresh scene
 * per test. Colliders are added and then queried without a step, so the tests also rely on each
 * query syncing queued colliders first. Overlap lists are compared by name and in order, since
 * ascending id order is part of what the queries promise.
 */
#include "engine/physics/Physics3D.h"

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/SteppedScene.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

std::vector<std::string> Names(const std::vector<Collider*>& found) {
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->Name());
    return names;
}

class Physics3DTest : public ::testing::Test {
protected:
    testing::SteppedScene s;
    // Declared after s, which it reads while being initialised.
    Physics3D physics3D = Physics3D::Of(s.scene);

    GameObject& At(const char* name, Vector2 at, int layer = 0) {
        GameObject& o = s.scene.CreateObject(name);
        o.GetTransform().SetPosition(Vector3(at));
        o.SetLayer(layer);
        return o;
    }
};

TEST_F(Physics3DTest, SphereOverlapSeesPlanarAndMappedCollidersInIdOrder) {
    At("Player", {1, 0}).AddComponent<BoxCollider2D>();
    At("Marker", {-1, 0}).AddComponent<SphereCollider>();
    At("Hidden", {0, 1}, LayerTable::kIgnoreRaycast).AddComponent<CircleCollider2D>();
    At("Far", {9, 0}).AddComponent<BoxCollider2D>();
    const uint32_t notIgnored = LayerTable::kDefaultRaycastLayers;
    EXPECT_EQ(Names(physics3D.OverlapSphereAll({0, 0, 0}, 2, notIgnored)),
              (std::vector<std::string>{"Player", "Marker"}));
    EXPECT_EQ(Names(physics3D.OverlapSphereAll({0, 0, 0}, 2, LayerTable::kAllLayers)),
              (std::vector<std::string>{"Player", "Marker", "Hidden"}));
    // Room for one of the two matches: the cut keeps the first by id, and the returned count is
    // what fitted.
    std::array<Collider*, 1> one{};
    EXPECT_EQ(physics3D.OverlapSphere({0, 0, 0}, 2, notIgnored, one), 1);
    EXPECT_EQ(one[0]->Name(), "Player");
}

TEST_F(Physics3DTest, SphereAwayFromThePlaneMeetsItInASmallerCircle) {
    At("Player", {1.9f, 0}).AddComponent<CircleCollider2D>().radius = 0.1f;  // reaches to x = 1.8
    EXPECT_EQ(physics3D.OverlapSphereAll({0, 0, 0}, 2, LayerTable::kAllLayers).size(), 1u);
    // Radius 2 at depth 1.2 meets the plane in a circle of radius 1.6.
    EXPECT_TRUE(physics3D.OverlapSphereAll({0, 0, 1.2f}, 2, LayerTable::kAllLayers).empty());
    // Depth 3 exceeds radius 2, so Sphere returns before it would take the root of 4 - 9.
    EXPECT_TRUE(physics3D.OverlapSphereAll({0, 0, 3.0f}, 2, LayerTable::kAllLayers).empty());
}

TEST_F(Physics3DTest, DownwardRayFindsTheGroundUnderThePoint) {
    const int noSpawn = 9;
    auto& pond = At("Pond", {0, 0}, noSpawn).AddComponent<PolygonCollider2D>();
    // The points are set after the collider was added; they count because a new collider waits in
    // the queue until the first query syncs it.
    pond.points = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    At("Tree", {5, 0}).AddComponent<BoxCollider2D>();
    // Only bit 9 is set, so Tree on layer 0 is passed over even when the ray starts at its centre.
    const uint32_t mask = 1u << noSpawn;
    Collider* hit = nullptr;
    EXPECT_TRUE(physics3D.RaycastDown({1, 1, 0}, 3, mask, &hit));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "Pond");
    // hit still holds Pond here, so the null check below shows that a miss clears it.
    EXPECT_FALSE(physics3D.RaycastDown({5, 0, 0}, 3, mask, &hit));  // a tree is no pond
    EXPECT_EQ(hit, nullptr);
    EXPECT_FALSE(physics3D.RaycastDown({3, 3, 0}, 3, mask));
}

TEST_F(Physics3DTest, BadInputFindsNothingAndWarns) {
    // Stands where the queries look, so that an empty result comes from refused input and not from
    // an empty scene.
    At("Player", {0, 0}).AddComponent<BoxCollider2D>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    EXPECT_TRUE(physics3D.OverlapSphereAll({0, 0, 0}, -1, LayerTable::kAllLayers).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "OverlapSphere: radius -1 or centre depth 0 is not finite (radius at least 0); "
                             "nothing is found"));
    EXPECT_FALSE(physics3D.RaycastDown({0, 0, 0}, -2, LayerTable::kAllLayers));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RaycastDown: length -2 is not at least 0; nothing is found"));
    // The length is valid here, so the call gets as far as the origin check.
    EXPECT_FALSE(physics3D.RaycastDown({nan, 0, 0}, 2, LayerTable::kAllLayers));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RaycastDown: its origin is not finite; nothing is found"));
}

}  // namespace
}  // namespace engine::physics
