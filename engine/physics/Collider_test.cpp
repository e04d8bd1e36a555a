/*
 * Checks how colliders derive plane bounds and placement from their transforms and fields, and how
 * the scene's physics world finds them. Each test builds objects in the fixture's stepped scene,
 * writes transforms or collider fields directly, then reads bounds or queries points. Many expect
 * a query to see such writes with no step in between; steps serve to settle counters, to repeat a
 * chance to warn, or to let a body move. Expected numbers are worked by hand, except in the
 * placement test, which compares against the transform's own matrix.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/SteppedScene.h"

#include <gtest/gtest.h>

#include <array>

namespace engine::physics {
namespace {

// Compares z as well, so every use also asserts that the result lies in the plane at the expected
// depth.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// GoogleTest builds a new fixture for each test, so objects and counters never carry over from one
// test to the next.
class ColliderTest : public ::testing::Test {
protected:
    testing::SteppedScene s;

    BoxCollider2D& Box(const char* name, Vector2 at, Vector2 size = {1, 1}, GameObject* parent = nullptr) {
        GameObject& o = s.scene.CreateObject(name, parent);
        // This goes through SetPosition, not SetLocalPosition; a test that wants an offset in a
        // scaled parent's space sets the local position afterwards.
        o.GetTransform().SetPosition(Vector3(at));
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        return box;
    }

    // Leaves out the last argument of OverlapPoint, which has to be passed as true to take
    // triggers in. The buffer has room for eight hits, plenty for the one or none expected here.
    int CountAt(Vector2 point) {
        std::array<Collider2D*, 8> out{};
        return PhysicsWorld::Of(s.scene).OverlapPoint(point, LayerTable::kAllLayers, out);
    }
};

// The range test of skills and talk: the distance between the point of a's
// bounds nearest b's position and the point of b's bounds nearest a's position.
float ClosestDistance(Collider& a, Collider& b) {
    // Each point is sought from the other object's position, not from its bounds' centre, so a
    // collider's offset moves its box but not the place the other side measures from.
    const Vector2 p = a.ClosestPointOnBounds(b.GetTransform().Position().XY());
    const Vector2 q = b.ClosestPointOnBounds(a.GetTransform().Position().XY());
    return Vector2::Distance(p, q);
}

TEST_F(ColliderTest, BoundsCarryCentreSizeExtentsMinMaxInThePlane) {
    auto& box = Box("Crate", {3, 4}, {2, 6});
    box.offset = {1, 0};
    // The offset (1, 0) shifts the centre from (3, 4) to (4, 4); half the size, (1, 3), taken
    // either way gives (3, 1) and (5, 7).
    const Bounds b = box.GetBounds();
    ExpectNear(b.center, {4, 4, 0});
    ExpectNear(b.Size(), {2, 6, 0});
    ExpectNear(b.extents, {1, 3, 0});
    ExpectNear(b.Min(), {3, 1, 0});
    ExpectNear(b.Max(), {5, 7, 0});
}

TEST_F(ColliderTest, BoundsFollowTurnMirrorScaleAndParent) {
    GameObject& parent = s.scene.CreateObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    auto& box = Box("Child", {0, 0}, {2, 1}, &parent);
    // Replaces the position Box gave it: the child's origin is now at 10 + 2 * 1 = 12, about which
    // the later turns swing the offset.
    box.GetTransform().SetLocalPosition({1, 0, 0});
    box.offset = {0.5f, 0};
    // Parent scale 2: centre at 10 + 2 * (1 + 0.5), size 4 x 2.
    ExpectNear(box.GetBounds().center, {13, 0, 0});
    ExpectNear(box.GetBounds().Size(), {4, 2, 0});
    // Facing mirrored (y 180): the offset swings to the other side of the child.
    box.GetTransform().SetLocalEulerAngles({0, 180, 0});
    // The offset's x turns from 0.5 to -0.5, so the centre is 10 + 2 * (1 - 0.5) = 11.
    ExpectNear(box.GetBounds().center, {11, 0, 0});
    // A quarter turn in the plane stands the box up.
    box.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // These angles replace the mirroring. The offset (0.5, 0) turns to (0, 0.5), doubled to (0, 1)
    // and added to the child's origin (12, 0); width and height swap.
    ExpectNear(box.GetBounds().center, {12, 1, 0});
    ExpectNear(box.GetBounds().Size(), {2, 4, 0});
}

// Unturned chains take a shortcut past the matrices; it must give the very
// numbers the matrices give, or a collider would seem to move when nothing did.
TEST_F(ColliderTest, PlacementOfUnturnedChainsIsTheMatrixProductToTheBit) {
    struct Level {
        Vector3 position, scale;
    };
    // Chains of one, two and three levels, outermost first. They mix negative and uneven scales,
    // depth in z and fractions that binary floats can't hold, so a different order of multiplying
    // or adding could show in the last bits.
    const std::vector<std::vector<Level>> chains{
        {{{0.1f, 0.7f, 3}, {1, 1, 1}}},
        {{{-3.3f, 1e-3f, 0}, {-1, 2.5f, 1}}, {{0.3f, -0.7f, 5}, {0.1f, 1, 4}}},
        {{{123.456f, 789.01f, 0}, {1, 1, 1}}, {{0.3f, 0.6f, 0}, {3, 3, 1}}, {{1e-7f, -2.2f, 0}, {-0.5f, 7, 1}}},
    };
    for (size_t c = 0; c < chains.size(); ++c) {
        GameObject* parent = nullptr;
        for (const Level& level : chains[c]) {
            // Each new object hangs under the one before, so after the loop `parent` is the
            // innermost, which gets the collider.
            parent = &s.scene.CreateObject("Level", parent);
            parent->GetTransform().SetLocalPosition(level.position);
            parent->GetTransform().SetLocalScale(level.scale);
        }
        const auto& box = parent->AddComponent<BoxCollider2D>();
        const Matrix4x4 m = parent->GetTransform().LocalToWorldMatrix();
        const PlaneTransform t = box.Placement();
        // Compared with EXPECT_EQ because a tolerance would hide the drift this guards against.
        // Column 3 holds the translation, columns 0 and 1 the images of the x and y axes; the z
        // row has no counterpart in the plane.
        EXPECT_EQ(t.origin.x, m.m[0][3]) << "chain " << c;
        EXPECT_EQ(t.origin.y, m.m[1][3]) << "chain " << c;
        EXPECT_EQ(t.ex.x, m.m[0][0]) << "chain " << c;
        EXPECT_EQ(t.ex.y, m.m[1][0]) << "chain " << c;
        EXPECT_EQ(t.ey.x, m.m[0][1]) << "chain " << c;
        EXPECT_EQ(t.ey.y, m.m[1][1]) << "chain " << c;
    }
}

TEST_F(ColliderTest, ClosestPointOnBoundsIsThePointItselfInside) {
    auto& box = Box("Crate", {0, 0}, {2, 2});
    // Each axis is clamped by itself: x = 5 stops at the edge 1, while y = 0.5 is already within
    // -1 to 1 and stays.
    EXPECT_EQ(box.ClosestPointOnBounds({5, 0.5f}), Vector2(1, 0.5f));
    EXPECT_EQ(box.ClosestPointOnBounds({-3, -3}), Vector2(-1, -1));
    EXPECT_EQ(box.ClosestPointOnBounds({0.25f, 0.5f}), Vector2(0.25f, 0.5f));
}

TEST_F(ColliderTest, ClosestDistanceOfTwoBoxes) {
    auto& a = Box("A", {0, 0}, {2, 2});
    auto& b = Box("B", {3, 0}, {2, 2});
    EXPECT_FLOAT_EQ(ClosestDistance(a, b), 1.0f);  // points (1, 0) and (2, 0)
    b.GetTransform().SetPosition({1, 0, 0});
    // Overlapping boxes: points (1, 0) and (0, 0), still 1.
    EXPECT_FLOAT_EQ(ClosestDistance(a, b), 1.0f);
}

TEST_F(ColliderTest, CircleAndMappedSphereBounds) {
    GameObject& o = s.scene.CreateObject("Round");
    o.GetTransform().SetLocalScale({1, 2, 3});
    auto& circle = o.AddComponent<CircleCollider2D>();
    circle.radius = 1.0f;
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.radius = 1.0f;
    // A circle scales with the larger plane axis, a sphere with the largest of all three.
    ExpectNear(circle.GetBounds().extents, {2, 2, 0});
    ExpectNear(sphere.GetBounds().extents, {3, 3, 0});
    auto& box3 = o.AddComponent<BoxCollider>();
    // Scaled by (1, 2, 3) and halved this would reach 15 in z, but the mapping onto the plane
    // drops depth and leaves (0.5, 1, 0).
    box3.size = {1, 1, 10};
    ExpectNear(box3.GetBounds().extents, {0.5f, 1, 0});
}

TEST_F(ColliderTest, DisabledColliderStillHasBoundsButIsNotFound) {
    auto& box = Box("Crate", {5, 5});
    box.SetEnabled(false);
    ExpectNear(box.GetBounds().center, {5, 5, 0});
    EXPECT_EQ(CountAt({5, 5}), 0);
    // No step follows, so enabling has to count for the very next query.
    box.SetEnabled(true);
    EXPECT_EQ(CountAt({5, 5}), 1);
}

TEST_F(ColliderTest, DegeneratePolygonWarnsOnceTakesNoPartAndRecovers) {
    // Capturing starts before the collider exists, so a warning given at any point of its life is
    // counted.
    LogCapture log;
    GameObject& o = s.scene.CreateObject("Rock");
    auto& polygon = o.AddComponent<PolygonCollider2D>();  // no points yet
    // All three corners are distinct but lie on the line y = x, so they enclose no area.
    polygon.points = {{0, 0}, {1, 1}, {2, 2}};
    // Several frames give a repeated warning the chance to appear; the count of one below would
    // then fail.
    s.StepFrames(3);
    EXPECT_EQ(
        log.Count(LogLevel::Warning,
                  "PolygonCollider2D on 'Rock' has no shape: fewer than three distinct corners that enclose an area"),
        1u);
    EXPECT_FALSE(polygon.HasShape());
    EXPECT_EQ(polygon.ProblemText(), "fewer than three distinct corners that enclose an area");
    ExpectNear(polygon.GetBounds().center, {0, 0, 0});
    ExpectNear(polygon.GetBounds().Size(), {0, 0, 0});
    EXPECT_EQ(CountAt({1, 1}), 0);
    // Now a right triangle below the line y = x, which holds (1.5, 0.5).
    polygon.points = {{0, 0}, {2, 0}, {2, 2}};
    s.Step();
    EXPECT_TRUE(polygon.HasShape());
    EXPECT_EQ(CountAt({1.5f, 0.5f}), 1);
}

TEST_F(ColliderTest, ZeroSizedBoxWarnsAndNeverCrashesAQuery) {
    LogCapture log;
    auto& box = Box("Flat", {0, 0}, {0, 1});
    // No step has run, so the query itself must notice the missing shape and warn before the log
    // is checked.
    EXPECT_EQ(CountAt({0, 0}), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BoxCollider2D on 'Flat' has no shape: its size must be positive"));
    EXPECT_FALSE(box.HasShape());
    // The ray runs from x = -5 to x = 5, straight through where the flat box stands, and must
    // report nothing.
    EXPECT_FALSE(PhysicsWorld::Of(s.scene).Raycast({-5, 0}, {1, 0}, 10));
}

TEST_F(ColliderTest, FieldsSetRightAfterAddingCountForTheFirstQuery) {
    LogCapture log;
    auto& polygon = s.scene.CreateObject("Pond").AddComponent<PolygonCollider2D>();
    // Set before any step or query, so the outline is first read with its corners in place; an
    // earlier reading would log a warning and fail the count below.
    polygon.points = {{0, 0}, {4, 0}, {4, 4}};
    EXPECT_EQ(CountAt({3, 1}), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);  // the empty outline it was added with is not reported
}

TEST_F(ColliderTest, QueriesSeeMovesAtOnceAndAMovedParentMovesItsChildren) {
    auto& box = Box("Crate", {0, 0});
    GameObject& cart = s.scene.CreateObject("Cart");
    auto& load = Box("Load", {5, 0}, {1, 1}, &cart);
    // Settles the first placements, so that what follows tests moves and not first-time insertion.
    s.Step();
    box.GetTransform().SetPosition({20, 0, 0});
    EXPECT_EQ(CountAt({20, 0}), 1);
    EXPECT_EQ(CountAt({0, 0}), 0);
    // Each way of moving an ancestor reaches the collider below it.
    cart.GetTransform().SetPosition({0, 10, 0});
    // The load keeps its local (5, 0): with the cart at (0, 10) it stands at (5, 10), a quarter
    // turn brings it to (0, 15), and scale 2 doubles the arm to reach (0, 20).
    EXPECT_EQ(CountAt({5, 10}), 1);
    cart.GetTransform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(CountAt({0, 15}), 1);
    cart.GetTransform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(CountAt({0, 20}), 1);
    // Re-parented keeping its local values, it stands under its new parent.
    GameObject& shed = s.scene.CreateObject("Shed");
    shed.GetTransform().SetPosition({-30, 0, 0});
    // With false the local (5, 0) is kept, not the world position, so under the shed at -30 it
    // lands at x = -25.
    load.GetGameObject().SetParent(&shed, false);
    EXPECT_EQ(CountAt({-25, 0}), 1);
    EXPECT_EQ(CountAt({0, 20}), 0);
}

TEST_F(ColliderTest, OnlyMovedCollidersAreReadAgain) {
    PhysicsWorld& physics = PhysicsWorld::Of(s.scene);
    GameObject& cart = s.scene.CreateObject("Cart");
    Box("Load", {1, 0}, {1, 1}, &cart);
    // Ten bystanders from x = 10 to 37, clear of the probed points; were they read again without
    // moving, the counter would rise.
    for (int i = 0; i < 10; ++i) Box("Still", {10.0f + 3 * i, 0});
    s.Step();
    const uint64_t settled = physics.PlacementReads();
    s.StepFrames(5);
    CountAt({0, 0});
    EXPECT_EQ(physics.PlacementReads(), settled);
    // Moving the parent reads its child once, however often it moves before the query.
    cart.GetTransform().SetPosition({0, 4, 0});
    // A second move before any query must add no second read: reading is put off until a query
    // needs the placement.
    cart.GetTransform().SetPosition({0, 5, 0});
    EXPECT_EQ(CountAt({1, 5}), 1);
    EXPECT_EQ(physics.PlacementReads(), settled + 1);
    s.StepFrames(3);
    EXPECT_EQ(physics.PlacementReads(), settled + 1);
    // A moved trigger waits for a query that takes triggers in.
    auto& zone = s.scene.CreateObject("Zone").AddComponent<CircleCollider2D>();
    zone.isTrigger = true;
    // Takes in the new zone's first placement, so the baseline below counts later moves alone.
    s.Step();
    const uint64_t withZone = physics.PlacementReads();
    zone.GetTransform().SetPosition({-10, 0, 0});
    EXPECT_EQ(CountAt({1, 5}), 1);
    EXPECT_EQ(physics.PlacementReads(), withZone);
    std::array<Collider2D*, 4> found{};
    // ASSERT rather than EXPECT, since found[0] is null if nothing was found and the checks after
    // it would mean little.
    ASSERT_EQ(physics.OverlapPoint({-10, 0}, LayerTable::kAllLayers, found, true), 1);
    EXPECT_EQ(found[0], &zone);
    EXPECT_EQ(physics.PlacementReads(), withZone + 1);
}

TEST_F(ColliderTest, KinematicBodyMovesByItsVelocityEachFixedStep) {
    auto& box = Box("Popup", {0, 0});
    auto& body = box.GetGameObject().AddComponent<Body2D>();
    body.velocity = {1, 2};
    s.StepFrames(5);
    // Five frames of 0.1 s are half a second of fixed steps at (1, 2) per second.
    ExpectNear(box.GetTransform().Position(), {0.5f, 1.0f, 0});
    EXPECT_EQ(CountAt(body.Position()), 1);
    // The velocity stays at (1, 2), so only the body type can be what holds the box still; the
    // position must then match exactly.
    body.bodyType = BodyType::Static;
    const Vector3 before = box.GetTransform().Position();
    s.StepFrames(3);
    EXPECT_EQ(box.GetTransform().Position(), before);
}

}  // namespace
}  // namespace engine::physics
