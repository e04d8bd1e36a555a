/*
 * Exercises the queries of PhysicsWorld against one small hand-placed scene, so that each expected
 * name and distance can be worked out from the layout. The fixture builds that scene anew for each
 * of its tests, and most tests then run a table of cases through a query and compare the names
 * that come back, in order. Since results follow creation order, the order of the calls in SetUp
 * is part of what is expected. The plain tests at the end use a scene of their own, where what
 * matters is how the world comes into being or that it holds little or nothing.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/testing/SteppedScene.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

// Takes in the "Ignore Raycast" layer too, which is why Hidden turns up under this mask but not
// under kDefaultRaycastLayers.
constexpr uint32_t kAll = LayerTable::kAllLayers;
// Must stay in step with the SetLayer(8) that SetUp gives Item: bit i of a mask stands for layer
// i.
constexpr uint32_t kItemLayer = 1u << 8;
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Unit boxes and a few others, created in this order (so this is also id order):
//   Far (10, 0)   B (1, 0)   A (0, 0)   Item (0.5, 0) on layer 8
//   Hidden (0, 0.2) on "Ignore Raycast"   Zone: trigger circle r 2 at the origin
//   Off: disabled box at the origin   Inactive: box on an inactive object at the origin
//   Edge: a line from (-1, -3) to (1, -3)
class PhysicsQueries : public ::testing::Test {
protected:
    // Declared before the reference below, because members are initialised in order and the world
    // is made from this scene.
    testing::SteppedScene s;
    PhysicsWorld& physics = PhysicsWorld::Of(s.scene);

    // Ids rise in the order of these calls, so moving or inserting one changes the expected lists
    // and the winners of ties. Far comes first and B before A on purpose: a query that sorted by
    // nearness would then give a different list.
    void SetUp() override {
        Box("Far", {10, 0});
        Box("B", {1, 0});
        Box("A", {0, 0});
        Box("Item", {0.5f, 0}).GetGameObject().SetLayer(8);
        Box("Hidden", {0, 0.2f}).GetGameObject().SetLayer(LayerTable::kIgnoreRaycast);
        auto& zone = s.scene.CreateObject("Zone").AddComponent<CircleCollider2D>();
        zone.radius = 2.0f;
        zone.isTrigger = true;
        // Off and Inactive both sit at the origin, where most queries look, so either one would
        // show up in many results if it were not left out.
        Box("Off", {0, 0}).SetEnabled(false);
        Box("Inactive", {0, 0}).GetGameObject().SetActive(false);
        auto& edge = s.scene.CreateObject("Edge").AddComponent<EdgeCollider2D>();
        edge.points = {{-1, -3}, {1, -3}};
        // Zone and Edge got their shape and trigger flag after they were added, so this sync
        // starts each test from settled colliders.
        physics.SyncTransforms();
    }

    // Gives a box of the default size, one unit a side, so a box at x spans x - 0.5 to x + 0.5. It
    // is returned so that SetUp can still change its layer or switch it off.
    BoxCollider2D& Box(const std::string& name, Vector2 at) {
        GameObject& o = s.scene.CreateObject(name);
        o.GetTransform().SetPosition(Vector3(at));
        return o.AddComponent<BoxCollider2D>();
    }
};

// Keeps the order of the results, so comparing names checks order as well as content. Each pointer
// is followed, so pass only the part of a buffer that the query wrote.
std::vector<std::string> Names(std::span<Collider2D* const> found) {
    std::vector<std::string> names;
    for (Collider2D* c : found) names.push_back(c->Name());
    return names;
}

using Names_ = std::vector<std::string>;

// One row of the overlap table: the query is handed a span of exactly `buffer` slots and returns
// how many it filled.
struct OverlapCase {
    const char* name;
    std::function<int(PhysicsWorld&, std::span<Collider2D*>)> query;
    size_t buffer;
    Names_ expected;
};

TEST_F(PhysicsQueries, OverlapCases) {
    const std::vector<OverlapCase> cases{
        {"circle reports creation order, not nearness",
         [](PhysicsWorld& p, auto out) {
             // The radius reaches B, whose near face is at x = 0.5, but neither Far (from x = 9.5)
             // nor Edge (at y = -3). A is nearest to the centre yet follows B, which was created
             // first.
             return p.OverlapCircle({0, 0}, 1.5f, kAll, out);
         },
         10,
         {"B", "A", "Item", "Hidden"}},
        {"circle with triggers",
         [](PhysicsWorld& p, auto out) {
             return p.OverlapCircle({0, 0}, 1.5f, kAll, out, true);
         },
         10,
         {"B", "A", "Item", "Hidden", "Zone"}},
        {"buffer of two keeps the first two",
         [](PhysicsWorld& p, auto out) {
             // Four colliders match; the two with the lowest ids are kept and the count is 2, not
             // 4.
             return p.OverlapCircle({0, 0}, 1.5f, kAll, out);
         },
         2,
         {"B", "A"}},
        {"buffer of none finds none",
         [](PhysicsWorld& p, auto out) {
             return p.OverlapCircle({0, 0}, 1.5f, kAll, out);
         },
         0,
         {}},
        {"layer mask of one layer",
         [](PhysicsWorld& p, auto out) {
             return p.OverlapCircle({0, 0}, 1.5f, kItemLayer, out);
         },
         10,
         {"Item"}},
        {"default ray layers leave out Ignore Raycast",
         [](PhysicsWorld& p, auto out) {
             // Compared with the first case only Hidden drops out, as its layer is missing from
             // this mask.
             return p.OverlapCircle({0, 0}, 1.5f, LayerTable::kDefaultRaycastLayers, out);
         },
         10,
         {"B", "A", "Item"}},
        {"empty mask",
         [](PhysicsWorld& p, auto out) {
             return p.OverlapCircle({0, 0}, 1.5f, 0, out);
         },
         10,
         {}},
        {"box over the edge",
         [](PhysicsWorld& p, auto out) {
             // The box covers y from -3.5 to -2.5, so the line at y = -3 runs through it.
             return p.OverlapBox({0, -3}, {4, 1}, kAll, out);
         },
         10,
         {"Edge"}},
        {"box over everything",
         [](PhysicsWorld& p, auto out) {
             // Zone is missing although it lies inside, because triggers were not asked for; Off
             // and Inactive are missing as they take no part in queries.
             return p.OverlapBox({0, 0}, {100, 100}, kAll, out);
         },
         10,
         {"Far", "B", "A", "Item", "Hidden", "Edge"}},
        {"box touching at a face counts",
         [](PhysicsWorld& p, auto out) {
             // This box starts at x = 10.5, exactly where Far ends.
             return p.OverlapBox({11, 0}, {1, 1}, kAll, out);
         },
         10,
         {"Far"}},
        {"box of no size is a point",
         [](PhysicsWorld& p, auto out) {
             // The origin is inside A and Hidden and on the left face of Item, which spans x from
             // 0 to 1. B starts at 0.5 and is not touched.
             return p.OverlapBox({0, 0}, {0, 0}, kAll, out);
         },
         10,
         {"A", "Item", "Hidden"}},
        {"circle of radius zero is a point",
         [](PhysicsWorld& p, auto out) {
             return p.OverlapCircle({10, 0}, 0.0f, kAll, out);
         },
         10,
         {"Far"}},
        {"point inside three, boundary included",
         [](PhysicsWorld& p, auto out) {
             return p.OverlapPoint({0, 0}, kAll, out);
         },
         10,
         {"A", "Item", "Hidden"}},
        {"point on an edge: edges have no inside",
         [](PhysicsWorld& p, auto out) {
             // The same line is found by the box query above, which has an area to cross it with.
             return p.OverlapPoint({0, -3}, kAll, out);
         },
         10,
         {}},
        {"point in a trigger only when asked",
         [](PhysicsWorld& p, auto out) {
             // At x = -1.5 the point is within Zone's radius of 2 but left of A, which starts at
             // -0.5.
             return p.OverlapPoint({-1.5f, 0}, kAll, out, true);
         },
         10,
         {"Zone"}},
    };
    for (const OverlapCase& c : cases) {
        // One slot more than the query is told about, left null as a guard: a query that ignored
        // the size of its span would overwrite it.
        std::vector<Collider2D*> buffer(c.buffer + 1, nullptr);
        const int n = c.query(physics, std::span<Collider2D*>(buffer.data(), c.buffer));
        EXPECT_EQ(Names(std::span<Collider2D* const>(buffer.data(), static_cast<size_t>(n))), c.expected) << c.name;
        EXPECT_EQ(buffer[c.buffer], nullptr) << c.name << ": wrote past the buffer";
    }
}

// The same circle as in the table, without a buffer to cut the result; the last count is one
// higher because Zone joins in.
TEST_F(PhysicsQueries, UnboundedFormsKeepTheOrder) {
    EXPECT_EQ(Names(physics.OverlapCircleAll({0, 0}, 1.5f, kAll)), (Names_{"B", "A", "Item", "Hidden"}));
    EXPECT_EQ(physics.OverlapCircleCount({0, 0}, 1.5f, kAll), 4);
    EXPECT_EQ(physics.OverlapCircleCount({0, 0}, 1.5f, kAll, true), 5);
}

// One row of the ray table. `expectedDistance` is in world units along the ray and is not read
// when `expected` is null.
struct RayCase {
    const char* name;
    Vector2 origin;
    Vector2 direction;
    float distance;
    uint32_t mask;
    bool triggers;
    const char* expected;  // nullptr: no hit
    float expectedDistance;
};

TEST_F(PhysicsQueries, RayFirstHitCases) {
    const uint32_t ray = LayerTable::kDefaultRaycastLayers;
    // Distances follow from the faces: from x = -5 to A's face at -0.5 is 4.5, to Item's at 0 is
    // 5, and to Zone's rim at -2 is 3. Hidden shares A's left face, hence the tie, but its top is
    // at 0.7 against A's 0.5, so from y = 5 it is met first, at 4.3. The direction of length 7
    // shows that distance is not scaled by it: 4.6 units still just reach A at 4.5.
    const std::vector<RayCase> cases{
        {"nearest face wins", {-5, 0}, {1, 0}, 100, ray, false, "A", 4.5f},
        {"equal distance goes to the lower id", {-5, 0}, {1, 0}, 100, kAll, false, "A", 4.5f},
        {"mask skips nearer colliders", {-5, 0}, {1, 0}, 100, kItemLayer, false, "Item", 5.0f},
        {"Ignore Raycast is left out by default", {0, 5}, {0, -1}, 100, ray, false, "A", 4.5f},
        {"Ignore Raycast found when in the mask", {0, 5}, {0, -1}, 100, kAll, false, "Hidden", 4.3f},
        {"too short", {-5, 0}, {1, 0}, 4.0f, ray, false, nullptr, 0},
        {"direction need not be unit length", {-5, 0}, {7, 0}, 4.6f, ray, false, "A", 4.5f},
        {"unlimited", {30, 0}, {-1, 0}, kInf, ray, false, "Far", 19.5f},
        {"trigger only when asked", {-5, 0}, {1, 0}, 100, ray, true, "Zone", 3.0f},
        {"starting inside hits at once", {0, 0}, {1, 0}, 100, ray, false, "A", 0.0f},
        {"edge across the way", {0, -10}, {0, 1}, 100, ray, false, "Edge", 7.0f},
        {"nothing that way", {-5, 0}, {-1, 0}, 100, kAll, false, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        RaycastHit2D hit = physics.Raycast(c.origin, c.direction, c.distance, c.mask, c.triggers);
        if (c.expected == nullptr) {
            EXPECT_FALSE(hit) << c.name;
            // A miss has no collider to read, so the checks below must be skipped.
            continue;
        }
        // An assert rather than an expect, since the next line follows the collider pointer; a
        // miss here ends the whole test, later cases included.
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit.collider->Name(), c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f) << c.name;
    }
}

TEST_F(PhysicsQueries, RayHitCarriesPointNormalAndFraction) {
    RaycastHit2D hit = physics.Raycast({-5, 0}, {1, 0}, 10, LayerTable::kDefaultRaycastLayers);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-5f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    // The fraction is the share of the ray's length used up: 4.5 of 10.
    EXPECT_NEAR(hit.fraction, 0.45f, 1e-5f);
}

// The hits lie at 4.5 (A and Hidden, by id), 5 (Item), 5.5 (B) and 14.5 (Far). This order differs
// from the overlaps, which go by id alone, so a buffer of three keeps the nearest three.
TEST_F(PhysicsQueries, RaycastAllComesNearestFirstAndIsCut) {
    std::array<RaycastHit2D, 8> hits;
    const int n = physics.RaycastAll({-5, 0}, {1, 0}, 100, kAll, hits);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(hits[static_cast<size_t>(i)].collider->Name());
    EXPECT_EQ(names, (Names_{"A", "Hidden", "Item", "B", "Far"}));
    EXPECT_EQ(physics.RaycastAll({-5, 0}, {1, 0}, 100, kAll, std::span<RaycastHit2D>(hits.data(), 3)), 3);
    EXPECT_EQ(hits[2].collider->Name(), "Item");
}

TEST_F(PhysicsQueries, PointerPickTakesTheColliderUnderTheRay) {
    // Taken by reference because the same object is later passed as the one to exclude.
    GameObject& a = *s.scene.Find("A");
    // Straight down the camera axis onto the origin: A, Item (Hidden is on Ignore Raycast).
    RaycastHit2D hit = physics.GetRayIntersection({0, 0, -10}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Name(), "A");
    // Distance is measured along the ray in space, from z = -10 to the plane at z = 0.
    EXPECT_NEAR(hit.distance, 10.0f, 1e-5f);
    // A slanted ray crosses the plane at (10, 0).
    EXPECT_EQ(physics.GetRayIntersection({5, 0, -5}, {1, 0, 1}).collider->Name(), "Far");
    // Leaving A out, and everything under it.
    auto& child = s.scene.CreateObject("AChild", &a).AddComponent<BoxCollider2D>();
    (void)child;
    physics.SyncTransforms();
    EXPECT_EQ(
        physics.GetRayIntersection({0, 0, -10}, {0, 0, 1}, LayerTable::kDefaultRaycastLayers, &a).collider->Name(),
        "Item");
    // The renderer's draw order wins over ids.
    physics.SetPickOrder([](const Collider2D& c) { return c.Name() == "Item" ? 5 : 0; });
    // A has the lower id but is drawn at 0 against Item's 5, so the id no longer decides.
    EXPECT_EQ(physics.GetRayIntersection({0, 0, -10}, {0, 0, 1}).collider->Name(), "Item");
    // Triggers are never picked; a ray along or away from the plane crosses nothing.
    EXPECT_FALSE(physics.GetRayIntersection({-1.5f, 0, -10}, {0, 0, 1}));
    // With no z part in its direction the ray stays at z = -10; the next one would meet the plane
    // only behind its origin.
    EXPECT_FALSE(physics.GetRayIntersection({0, 0, -10}, {1, 0, 0}));
    EXPECT_FALSE(physics.GetRayIntersection({0, 0, -10}, {0, 0, -1}));
    // One so nearly along the plane that the crossing is past every number.
    EXPECT_FALSE(physics.GetRayIntersection({0, 0, -10}, {0, 0, 1e-45f}));
}

TEST_F(PhysicsQueries, LayerChangesCountAtOnce) {
    // Moving an object to "Ignore Raycast" and casting right away leaves it out.
    GameObject& a = *s.scene.Find("A");
    // No sync or step follows before the cast, so the new layer has to reach the kept entry by
    // itself. With A gone and Hidden already masked out, Item at distance 5 is next.
    a.SetLayer(LayerTable::kIgnoreRaycast);
    EXPECT_EQ(physics.Raycast({-5, 0}, {1, 0}, 100).collider->Name(), "Item");
    a.SetLayer(0);
    EXPECT_EQ(physics.Raycast({-5, 0}, {1, 0}, 100).collider->Name(), "A");
}

// `foundSomething` folds each query's count or hit into one flag, so that all kinds of query fit
// one table. `warning` begins with the name of the function called, so a query that reports under
// another's name fails.
struct BadQuery {
    const char* name;
    std::function<bool(PhysicsWorld&)> foundSomething;
    const char* warning;
};

TEST_F(PhysicsQueries, BadInputFindsNothingAndWarns) {
    // The lambdas below hold these buffers by reference, so both must outlive the table.
    std::array<Collider2D*, 4> out{};
    std::array<RaycastHit2D, 4> hits;
    const std::vector<BadQuery> cases{
        {"negative radius",
         [&](PhysicsWorld& p) {
             return p.OverlapCircle({0, 0}, -1, kAll, out) != 0;
         },
         "OverlapCircle: radius -1 is not a finite number of at least 0; nothing is found"},
        {"radius not a number",
         [&](PhysicsWorld& p) {
             return p.OverlapCircleCount({0, 0}, kNaN, kAll) != 0;
         },
         "OverlapCircleCount: radius nan is not a finite number of at least 0; nothing is found"},
        {"negative box",
         [&](PhysicsWorld& p) {
             return p.OverlapBox({0, 0}, {-1, 1}, kAll, out) != 0;
         },
         "OverlapBox: size (-1, 1) is not finite and at least 0; nothing is found"},
        {"infinite box",
         [&](PhysicsWorld& p) {
             return p.OverlapBox({0, 0}, {kInf, 1}, kAll, out) != 0;
         },
         "OverlapBox: size (inf, 1) is not finite and at least 0; nothing is found"},
        {"centre not finite",
         [&](PhysicsWorld& p) {
             return p.OverlapCircle({kNaN, 0}, 1, kAll, out) != 0;
         },
         "OverlapCircle: its centre is not finite; nothing is found"},
        {"point not finite",
         [&](PhysicsWorld& p) {
             return p.OverlapPoint({0, kInf}, kAll, out) != 0;
         },
         "OverlapPoint: the point is not finite; nothing is found"},
        {"zero direction",
         [&](PhysicsWorld& p) {
             return static_cast<bool>(p.Raycast({-5, 0}, {0, 0}, 10));
         },
         "Raycast: its direction has no length; nothing is found"},
        {"negative distance",
         [&](PhysicsWorld& p) {
             return static_cast<bool>(p.Raycast({-5, 0}, {1, 0}, -1));
         },
         "Raycast: distance -1 is not at least 0; nothing is found"},
        {"direction not finite",
         [&](PhysicsWorld& p) {
             return p.RaycastAll({-5, 0}, {kNaN, 0}, 10, kAll, hits) != 0;
         },
         "RaycastAll: its origin or direction is not finite; nothing is found"},
        {"pick not finite",
         [&](PhysicsWorld& p) {
             return static_cast<bool>(p.GetRayIntersection({0, 0, kNaN}, {0, 0, 1}));
         },
         "GetRayIntersection: its origin or direction is not finite; nothing is found"},
    };
    for (const BadQuery& c : cases) {
        // Made anew for each case, so that a warning from an earlier one cannot satisfy this
        // check.
        LogCapture log;
        EXPECT_FALSE(c.foundSomething(physics)) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.name;
    }
}

TEST(PhysicsWorld, IsOneServicePerSceneWithItsStepSystem) {
    testing::SteppedScene s;
    // Looking the service up does not make it; adding the first collider below does, and Of then
    // returns that same world instead of a second one.
    EXPECT_EQ(s.scene.FindService<PhysicsWorld>(), nullptr);
    s.scene.CreateObject("Wall").AddComponent<BoxCollider2D>();
    PhysicsWorld* world = s.scene.FindService<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(&PhysicsWorld::Of(s.scene), world);
    EXPECT_EQ(world->ColliderCount(), 1u);
    EXPECT_EQ(s.scene.Systems().Count(FramePhase::AfterFixedStep), 1u);
}

// A length of 0 is valid input, unlike a negative one, and acts as a test of the starting point:
// (0, 0) is inside the wall, while (-2, 0) is 1.5 units short of its face.
TEST(PhysicsWorld, ZeroLengthRayFindsOnlyWhatItStartsIn) {
    testing::SteppedScene s;
    s.scene.CreateObject("Wall").AddComponent<BoxCollider2D>();
    PhysicsWorld& physics = PhysicsWorld::Of(s.scene);
    EXPECT_EQ(physics.Raycast({0, 0}, {1, 0}, 0.0f).collider->Name(), "Wall");
    EXPECT_FALSE(physics.Raycast({-2, 0}, {1, 0}, 0.0f));
}

// Here Of itself makes the world, as no collider has. An infinite distance is accepted, though an
// infinite origin or box size is not, and must end in a plain miss when there is nothing to hit.
TEST(PhysicsWorld, UnlimitedRayInAnEmptyWorldFindsNothing) {
    testing::SteppedScene s;
    EXPECT_FALSE(PhysicsWorld::Of(s.scene).Raycast({0, 0}, {1, 0}, kInf));
}

}  // namespace
}  // namespace engine::physics
