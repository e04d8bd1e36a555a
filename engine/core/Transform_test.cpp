/*
 * Checks Transform on a small scene, with a parent and a child made anew for each test. Placement
 * is set through local or world setters and read back through the opposite side, with expected
 * numbers worked out by hand. Rotations are compared as matrices, because different Euler angles
 * can describe the same turn. The listener tests count notifications, and the last test covers the
 * order of children and roots.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "engine/core/TransformListener.h"
#include "engine/testing/SteppedScene.h"

namespace engine {
namespace {

// Compares with a tolerance, since the trigonometry and the matrix products round.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    testing::SteppedScene s;
    GameObject& parent = s.scene.CreateObject("Parent");
    GameObject& child = s.scene.CreateObject("Child", &parent);
};

TEST_F(TransformTest, WorldIsParentTimesLocal) {
    parent.GetTransform().SetLocalPosition({10, 5, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Scaled by 2, turned a quarter counter-clockwise, moved by (10, 5).
    ExpectNear(child.GetTransform().Position(), {10, 7, 0});
    // The point is the child's own origin, hence zero; seen from the parent it is the child's
    // local position.
    ExpectNear(child.GetTransform().InverseTransformPoint({10, 7, 0}), {0, 0, 0});
    ExpectNear(parent.GetTransform().InverseTransformPoint({10, 7, 0}), {1, 0, 0});
    // Relative to the parent this is (-2, 0). Turning it back a quarter gives (0, 2), and halving
    // it for the scale gives (0, 1).
    child.GetTransform().SetPosition({8, 5, 0});
    ExpectNear(child.GetTransform().LocalPosition(), {0, 1, 0});
}

TEST_F(TransformTest, RotationOrderIsYThenXThenZ) {
    // R = Ry * Rx * Rz: the in-plane turn applies first, then the tilt, then the facing.
    // 90 about x then 90 about y: right goes to back, up to right, forward to down.
    Matrix4x4 r = Matrix4x4::Rotation({90, 90, 0});
    // The columns are the images of the axes: column 0, (0, 0, -1), is where right ends up.
    const float expected[3][3] = {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.m[i][k], expected[i][k], 1e-6f) << i << "," << k;
    const Vector3 angles[] = {{0, 0, 30}, {10, 20, 30}, {45, 180, 270}, {0, 180, 0}, {350, 10, 5}};
    for (Vector3 e : angles) {
        // The angles may come back as another triple for the same turn, so they are made into a
        // matrix again before comparing.
        Vector3 back = Matrix4x4::Rotation(e).ToEulerDegrees();
        Matrix4x4 again = Matrix4x4::Rotation(back);
        Matrix4x4 original = Matrix4x4::Rotation(e);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(again.m[i][k], original.m[i][k], 1e-5f);
    }
}

TEST_F(TransformTest, FacingMirrorsTheRightVector) {
    auto& t = parent.GetTransform();
    ExpectNear(t.Right(), {1, 0, 0});
    t.SetLocalEulerAngles({0, 180, 0});
    // Pi has no exact floating-point form, so its computed sine is not quite zero, and a plain
    // conversion to radians could leave a small z here.
    EXPECT_EQ(t.Right(), Vector3(-1, 0, 0));  // exact: mirrored sprites stay mirrored
    t.SetLocalEulerAngles({0, 0, 90});
    ExpectNear(t.Right(), {0, 1, 0});
    // Scale does not leak into the axes, and a zero z scale is fine.
    t.SetLocalScale({2000, 1, 0});
    ExpectNear(t.Right(), {0, 1, 0});
    child.GetTransform().SetLocalPosition({0.001f, 0, 0});
    // 0.001 times the x scale of 2000 is 2, which the quarter turn points along y.
    ExpectNear(child.GetTransform().Position(), {0, 2, 0});
    // With a z scale of 0 the inverse cannot divide; z comes back as 0, which is also the child's
    // local z.
    ExpectNear(child.GetTransform().InverseTransformPoint(child.GetTransform().Position()), {0, 0, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldPlacementOrLocalValues) {
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 180, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& loose = s.scene.CreateObject("Loose");
    loose.GetTransform().SetLocalPosition({4, 3, 0});
    loose.GetTransform().SetLocalEulerAngles({0, 0, 30});
    // Keeping the world placement means new local values: under a parent scaled by 2, the local
    // scale has to become 0.5 for the product to stay 1.
    loose.SetParent(&parent, true);
    ExpectNear(loose.GetTransform().Position(), {4, 3, 0});
    ExpectNear(loose.GetTransform().LossyScale(), {1, 1, 1});
    Vector3 worldEuler = loose.GetTransform().EulerAngles();
    Matrix4x4 a = Matrix4x4::Rotation(worldEuler), b = Matrix4x4::Rotation({0, 0, 30});
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.m[i][k], b.m[i][k], 1e-5f);

    auto& other = s.scene.CreateObject("Other");
    other.GetTransform().SetLocalPosition({1, 1, 0});
    other.SetParent(&parent, false);
    ExpectNear(other.GetTransform().LocalPosition(), {1, 1, 0});
    // (1, 1) is doubled to (2, 2), mirrored by the half turn about y to (-2, 2), and moved by 10
    // to (8, 2).
    ExpectNear(other.GetTransform().Position(), {8, 2, 0});
    // The parent would become a descendant of its own child, a cycle in which the walks up the
    // parent chain would never end.
    EXPECT_THROW(parent.SetParent(&other), std::invalid_argument);
}

struct CountingListener : TransformListener {
    int told = 0;
    void TransformChanged(Transform&) override { ++told; }
};

TEST_F(TransformTest, ListenersHearTheirOwnAndTheirAncestorsChanges) {
    GameObject& grandchild = s.scene.CreateObject("Grandchild", &child);
    GameObject& other = s.scene.CreateObject("Other");
    CountingListener below;
    CountingListener beside;
    grandchild.GetTransform().AddListener(below);
    grandchild.GetTransform().AddListener(below);  // once only
    other.GetTransform().AddListener(beside);
    parent.GetTransform().SetLocalPosition({1, 0, 0});
    child.GetTransform().SetEulerAngles({0, 0, 30});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    grandchild.GetTransform().Translate({1, 0, 0});
    // One notice for each of the four changes above, two at the parent, one at the child and one
    // at the grandchild itself; the second AddListener did not double them.
    EXPECT_EQ(below.told, 4);
    // Re-parenting changes the world placement either way.
    child.SetParent(&other, false);
    EXPECT_EQ(below.told, 5);
    child.SetParent(nullptr, true);
    // Only a lower bound, as restoring the world placement may set several local values and tell
    // the listener for each.
    EXPECT_GT(below.told, 5);
    // Gaining or losing a child does not move the object itself.
    EXPECT_EQ(beside.told, 0);
    const int before = below.told;
    grandchild.GetTransform().RemoveListener(below);
    // Still changes the grandchild's world placement, but its listener is gone.
    child.GetTransform().SetPosition({5, 5, 0});
    EXPECT_EQ(below.told, before);
}

// More listeners than are kept in place, some going: each remaining one is told once per change.
TEST_F(TransformTest, ManyListenersComeAndGoAndTheRestAreToldOnceEach) {
    // Five listeners fill the two places in the transform and put three in the vector.
    CountingListener listeners[5];
    for (CountingListener& l : listeners) child.GetTransform().AddListener(l);
    // This one sits in the vector, so the check for duplicates has to look beyond the places kept
    // inline.
    child.GetTransform().AddListener(listeners[3]);
    // Taking out the first shifts the others down, and listener 2 crosses from the vector into the
    // inline places.
    child.GetTransform().RemoveListener(listeners[0]);
    child.GetTransform().RemoveListener(listeners[3]);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(listeners[0].told + listeners[3].told, 0);
    for (int i : {1, 2, 4}) EXPECT_EQ(listeners[i].told, 1) << i;
    child.GetTransform().AddListener(listeners[0]);
    // Listener 0 was added at the end, in the vector; these removals bring it down to the first
    // inline place.
    for (int i : {1, 2, 4}) child.GetTransform().RemoveListener(listeners[i]);
    // A move of the parent has to reach the one listener left on the child, while the removed ones
    // keep their count of 1.
    parent.GetTransform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(listeners[0].told, 1);
    for (int i : {1, 2, 4}) EXPECT_EQ(listeners[i].told, 1) << i;
}

TEST_F(TransformTest, SiblingIndexAndRoot) {
    auto& b = s.scene.CreateObject("B", &parent);
    auto& c = s.scene.CreateObject("C", &parent);
    EXPECT_EQ(child.SiblingIndex(), 0);
    EXPECT_EQ(c.SiblingIndex(), 2);
    // The order was Child, B, C and becomes C, Child, B; moving Child to the end then gives C, B,
    // Child.
    c.SetSiblingIndex(0);
    EXPECT_EQ(&parent.Child(0), &c);
    EXPECT_EQ(&parent.Child(1), &child);
    child.SetAsLastSibling();
    EXPECT_EQ(&parent.Child(2), &child);
    EXPECT_EQ(&b.Root(), &parent);
    EXPECT_TRUE(b.IsChildOf(parent));
    EXPECT_EQ(parent.FindChild("C"), &c);
    // Three children have the indices 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(parent.Child(3), std::out_of_range);
    b.SetParent(nullptr);
    EXPECT_EQ(parent.ChildCount(), 2);
    EXPECT_EQ(b.SiblingIndex(), 1);  // second root in creation order
}

}  // namespace
}  // namespace engine
