/*
 * Builds one goblin template from JSON that uses every registered physics component, instantiates
 * it and reads the fields back. The registry is filled first, because FromJson is handed it to
 * look up the type names. The PhysicsWorld of the same scene is then queried, to show that
 * authored values reach the collision shapes and not just the components.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/SteppedScene.h"

#include <gtest/gtest.h>

#include <array>

namespace engine::physics {
namespace {

TEST(PhysicsComponents, TemplatesAuthorEveryColliderAndTheBody) {
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    auto goblin = Template::FromJson(nlohmann::json::parse(R"({
    "name": "Goblin", "layer": 8, "position": [5, 0, 0],
    "components": [
      {"type": "Body2D", "bodyType": 1, "velocity": [0, 0]},
      {"type": "BoxCollider2D", "offset": [0, 0.5], "size": [1, 2]},
      {"type": "EdgeCollider2D", "points": [[-1, -1], [1, -1]]},
      {"type": "SphereCollider", "isTrigger": true, "center": [0, 0, 0], "radius": 4}
    ],
    "children": [
      {"name": "Aggro", "components": [{"type": "CircleCollider2D", "isTrigger": true, "radius": 3}]},
      {"name": "Shadow", "components": [{"type": "PolygonCollider2D", "enabled": false,
                                         "points": [[0, 0], [1, 0], [0, 1]]}]},
      {"name": "Box3D", "components": [{"type": "BoxCollider", "size": [2, 2, 9]}]}
    ]
  })"),
                                     nullptr, registry);
    testing::SteppedScene s;
    GameObject& g = s.scene.Instantiate(*goblin);
    auto* body = g.GetComponent<Body2D>();
    ASSERT_NE(body, nullptr);
    // bodyType 1 in the JSON must read as kinematic.
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(g.GetComponent<BoxCollider2D>()->size, Vector2(1, 2));
    EXPECT_EQ(g.GetComponent<BoxCollider2D>()->offset, Vector2(0, 0.5f));
    EXPECT_EQ(g.GetComponent<EdgeCollider2D>()->points.size(), 2u);
    EXPECT_TRUE(g.GetComponent<SphereCollider>()->isTrigger);
    EXPECT_EQ(g.GetComponent<SphereCollider>()->radius, 4.0f);
    EXPECT_EQ(g.FindChild("Aggro")->GetComponent<CircleCollider2D>()->radius, 3.0f);
    EXPECT_EQ(g.FindChild("Box3D")->GetComponent<BoxCollider>()->size, Vector3(2, 2, 9));
    EXPECT_FALSE(g.FindChild("Shadow")->GetComponent<PolygonCollider2D>()->Enabled());

    PhysicsWorld& physics = PhysicsWorld::Of(s.scene);
    // Box, edge and sphere on the goblin, Aggro's circle and Box3D's box make five.
    EXPECT_EQ(physics.ColliderCount(), 5u);  // the disabled polygon takes no part
    std::array<Collider2D*, 4> found{};
    // The box is centred at (5, 0.5) and 2 high, so it reaches y = 1.5 and holds the point;
    // without the offset it would end at 1. The goblin's sphere covers the point too, but it and
    // Aggro's circle are triggers, which this query leaves out by default.
    ASSERT_EQ(physics.OverlapPoint({5, 1.4f}, 1u << 8, found), 1);
    EXPECT_EQ(found[0], g.GetComponent<BoxCollider2D>());
}

}  // namespace
}  // namespace engine::physics
