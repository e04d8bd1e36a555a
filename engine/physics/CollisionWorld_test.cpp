#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

namespace engine::physics {
namespace {

ColliderGeometry BoxAt(b2Vec2 centre, b2Vec2 size = {1, 1}) {
    ShapeDesc s;
    s.size = size;
    std::string problem;
    return ColliderGeometry::Build(s, PlaneTransform::Translation(centre), problem);
}

std::vector<uint64_t> Ids(std::span<const CollisionWorld::Entry* const> found) {
    std::vector<uint64_t> ids;
    for (const auto* e : found) ids.push_back(e->id);
    return ids;
}

auto kAll = [](const CollisionWorld::Entry&) { return true; };

b2CircleShape CircleAt(b2Vec2 c, float r) {
    b2CircleShape s;
    s.m_p = c;
    s.m_radius = r;
    return s;
}

TEST(CollisionWorld, OverlapResultsComeInIdOrderWhateverTheInsertionOrder) {
    CollisionWorld w;
    w.Add(9, nullptr, {}, BoxAt({0, 0}));
    w.Add(2, nullptr, {}, BoxAt({0.2f, 0}));
    w.Add(5, nullptr, {}, BoxAt({-0.2f, 0}));
    w.Add(7, nullptr, {}, BoxAt({30, 0}));
    EXPECT_EQ(Ids(w.Overlap(CircleAt({0, 0}, 1), kAll)), (std::vector<uint64_t>{2, 5, 9}));
}

TEST(CollisionWorld, AcceptFilterRunsBeforeTheExactTest) {
    CollisionWorld w;
    int tag[3] = {0, 1, 2};
    for (uint64_t i = 0; i < 3; ++i) w.Add(i + 1, &tag[i], {}, BoxAt({0, 0}));
    auto odd = [](const CollisionWorld::Entry& e) { return *static_cast<int*>(e.user) % 2 == 0; };
    EXPECT_EQ(Ids(w.Overlap(CircleAt({0, 0}, 1), odd)), (std::vector<uint64_t>{1, 3}));
}

TEST(CollisionWorld, AWalkerThatTurnsOrStopsInsideItsFatBoundsStaysInItsTreeAndIsFoundWhereItIs) {
    CollisionWorld w;
    const int32_t a = w.Add(1, nullptr, {}, BoxAt({0, 0}));
    ColliderFlags flags;
    std::string problem;
    ShapeDesc unit;
    unit.size = {1, 1};
    auto moveTo = [&](b2Vec2 at) { w.Rebuild(a, flags, unit, PlaneTransform::Translation(at), problem); };
    moveTo({0.2f, 0});  // leaves the unstretched bounds of its creation: stretched ahead
    EXPECT_EQ(w.Reinsertions(), 1u);
    for (b2Vec2 at :
         {b2Vec2(0.3f, 0), b2Vec2(0.5f, 0), b2Vec2(0.5f, 0.05f), b2Vec2(0.45f, 0.05f), b2Vec2(0.45f, 0.05f)})
        moveTo(at);  // on, turning, back, resting
    EXPECT_EQ(w.Reinsertions(), 1u);
    EXPECT_EQ(Ids(w.Overlap(CircleAt({1.0f, 0.05f}, 0.1f), kAll)), (std::vector<uint64_t>{1}));
    EXPECT_EQ(Ids(w.Overlap(CircleAt({-0.5f, 0}, 0.1f), kAll)),
              (std::vector<uint64_t>{}));  // within the old bounds only
    moveTo({5, 0});
    EXPECT_EQ(w.Reinsertions(), 2u);
    EXPECT_EQ(Ids(w.Overlap(CircleAt({5, 0}, 0.1f), kAll)), (std::vector<uint64_t>{1}));
}

TEST(CollisionWorld, UpdateMovesAndRemoveForgetsAndASlotIsReused) {
    CollisionWorld w;
    const int32_t a = w.Add(1, nullptr, {}, BoxAt({0, 0}));
    w.Add(2, nullptr, {}, BoxAt({10, 0}));
    w.Update(a, {}, BoxAt({10, 0.5f}));
    EXPECT_EQ(Ids(w.OverlapPoint({10, 0.2f}, kAll)), (std::vector<uint64_t>{1, 2}));
    EXPECT_TRUE(w.OverlapPoint({0, 0}, kAll).empty());
    w.Remove(a);
    EXPECT_EQ(w.Count(), 1u);
    EXPECT_EQ(Ids(w.OverlapPoint({10, 0.2f}, kAll)), (std::vector<uint64_t>{2}));
    EXPECT_EQ(w.Add(3, nullptr, {}, BoxAt({0, 0})), a);
    EXPECT_EQ(w.At(a).id, 3u);
}

TEST(CollisionWorld, EntryWithoutGeometryIsNeverFound) {
    CollisionWorld w;
    const int32_t slot = w.Add(1, nullptr, {}, ColliderGeometry());
    EXPECT_TRUE(w.OverlapPoint({0, 0}, kAll).empty());
    w.Update(slot, {}, BoxAt({0, 0}));
    EXPECT_EQ(w.OverlapPoint({0, 0}, kAll).size(), 1u);
    w.Update(slot, {}, ColliderGeometry());
    EXPECT_TRUE(w.OverlapPoint({0, 0}, kAll).empty());
}

TEST(CollisionWorld, RayHitsComeNearestFirstThenById) {
    CollisionWorld w;
    w.Add(4, nullptr, {}, BoxAt({5, 0}));
    w.Add(3, nullptr, {}, BoxAt({5, 0}));
    w.Add(1, nullptr, {}, BoxAt({8, 0}));
    w.Add(2, nullptr, {}, BoxAt({2, 0}));
    w.Add(6, nullptr, {}, BoxAt({2, 5}));
    auto hits = w.RayCast({0, 0}, {10, 0}, kAll);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].entry->id, 2u);
    EXPECT_NEAR(hits[0].fraction, 0.15f, 1e-6f);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-6f);
    EXPECT_EQ(hits[1].entry->id, 3u);
    EXPECT_EQ(hits[2].entry->id, 4u);
    EXPECT_EQ(hits[3].entry->id, 1u);
}

TEST(CollisionWorld, RayStartingInsideHitsAtTheOrigin) {
    CollisionWorld w;
    w.Add(1, nullptr, {}, BoxAt({0, 0}, {4, 4}));
    auto hits = w.RayCast({0, 0}, {10, 0}, kAll);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].point, b2Vec2(0, 0));
    EXPECT_EQ(hits[0].normal, b2Vec2(-1, 0));
}

TEST(CollisionWorld, ExtentCoversEveryCollider) {
    CollisionWorld w;
    EXPECT_EQ(w.Extent().lowerBound, b2Vec2(0, 0));
    w.Add(1, nullptr, {}, BoxAt({-10, 0}));
    w.Add(2, nullptr, {}, BoxAt({20, 7}));
    EXPECT_EQ(w.Extent().lowerBound, b2Vec2(-10.5f, -0.5f));
    EXPECT_EQ(w.Extent().upperBound, b2Vec2(20.5f, 7.5f));
}

}  // namespace
}  // namespace engine::physics
