/*
 * Checks the collision world against hand-placed colliders and then against a brute-force
 * reference. A collider is added under an id and given back as a slot number; later changes go
 * through the slot, while queries return entries that the tests identify by id. Fixed cases pin
 * result order, hit values and slot reuse, using coordinates that can be worked out by hand. The
 * randomized check mixes sizes, moves, flag changes and removals, and after each round compares
 * several kinds of query with a plain walk over the live entries.
 */
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <random>

namespace engine::physics {
namespace {

// The size is the full width and height, so a default box at (5, 0) spans x 4.5 to 5.5. The
// problem text from Build is dropped: a shape that failed to build would show up as a wrong query
// result.
ColliderGeometry BoxAt(b2Vec2 centre, b2Vec2 size = {1, 1}) {
    ShapeDesc s;
    s.size = size;
    std::string problem;
    return ColliderGeometry::Build(s, PlaneTransform::Translation(centre), problem);
}

// Keeps the order of the result, so comparing with a list checks the order as well as the members.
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

// The ids go in as 9, 2, 5 and must come back sorted. Box 7 begins at x = 29.5, far beyond the
// circle's reach of 1.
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
    // Keeps entries whose tag is even: tags 0 and 2, which belong to ids 1 and 3. All three boxes
    // lie in the same place, so the filter alone decides the result.
    auto odd = [](const CollisionWorld::Entry& e) { return *static_cast<int*>(e.user) % 2 == 0; };
    EXPECT_EQ(Ids(w.Overlap(CircleAt({0, 0}, 1), odd)), (std::vector<uint64_t>{1, 3}));
}

TEST(CollisionWorld, AWalkerThatTurnsOrStopsInsideItsFatBoundsStaysInItsTreeAndIsFoundWhereItIs) {
    // Larger than a coarse grid cell, so that it is kept in the tree.
    CollisionWorld w;
    const int32_t a = w.Add(1, nullptr, {}, BoxAt({0, 0}, {40, 40}));
    ColliderFlags flags;
    std::string problem;
    ShapeDesc big;
    big.size = {40, 40};
    auto moveTo = [&](b2Vec2 at) { w.Rebuild(a, flags, big, PlaneTransform::Translation(at), problem); };
    moveTo({0.2f, 0});  // leaves the unstretched bounds of its creation: stretched ahead
    EXPECT_EQ(w.Reinsertions(), 1u);
    // Each of these centres must lie within the bounds stretched by the first move, so the
    // reinsertion count stays at 1, even when the walker turns back or repeats a position.
    for (b2Vec2 at :
         {b2Vec2(0.3f, 0), b2Vec2(0.5f, 0), b2Vec2(0.5f, 0.05f), b2Vec2(0.45f, 0.05f), b2Vec2(0.45f, 0.05f)})
        moveTo(at);  // on, turning, back, resting
    EXPECT_EQ(w.Reinsertions(), 1u);
    // The exact geometry has to follow the moves although the tree bounds did not. With the centre
    // at x = 0.45 the right edge is at 20.45, and the circle reaches back to 20.4, so it touches.
    // The left edge is at -19.55, and the next circle reaches just to -19.9, so it misses.
    EXPECT_EQ(Ids(w.Overlap(CircleAt({20.5f, 0.05f}, 0.1f), kAll)), (std::vector<uint64_t>{1}));
    EXPECT_EQ(Ids(w.Overlap(CircleAt({-20.0f, 0}, 0.1f), kAll)),
              (std::vector<uint64_t>{}));  // within the old bounds only
    moveTo({9, 0});
    EXPECT_EQ(w.Reinsertions(), 2u);
    EXPECT_EQ(Ids(w.Overlap(CircleAt({9, 0}, 0.1f), kAll)), (std::vector<uint64_t>{1}));
}

TEST(CollisionWorld, UpdateMovesAndRemoveForgetsAndASlotIsReused) {
    CollisionWorld w;
    const int32_t a = w.Add(1, nullptr, {}, BoxAt({0, 0}));
    w.Add(2, nullptr, {}, BoxAt({10, 0}));
    // Box 1 now covers y 0 to 1 at x = 10 and box 2 covers y -0.5 to 0.5, so the point at y = 0.2
    // is in both. The old place at the origin must be empty.
    w.Update(a, {}, BoxAt({10, 0.5f}));
    EXPECT_EQ(Ids(w.OverlapPoint({10, 0.2f}, kAll)), (std::vector<uint64_t>{1, 2}));
    EXPECT_TRUE(w.OverlapPoint({0, 0}, kAll).empty());
    w.Remove(a);
    EXPECT_EQ(w.Count(), 1u);
    EXPECT_EQ(Ids(w.OverlapPoint({10, 0.2f}, kAll)), (std::vector<uint64_t>{2}));
    // The freed slot is handed out again, so a slot number kept past Remove can come to mean
    // another collider; the id tells them apart.
    EXPECT_EQ(w.Add(3, nullptr, {}, BoxAt({0, 0})), a);
    EXPECT_EQ(w.At(a).id, 3u);
}

TEST(CollisionWorld, EntryWithoutGeometryIsNeverFound) {
    CollisionWorld w;
    // A default-constructed geometry is empty. The entry still holds its slot, so Update can give
    // it a shape later and take it away again.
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
    // Box 2 begins at x = 1.5 on a ray 10 long, hence fraction 0.15. Boxes 3 and 4 are both hit at
    // 4.5, and the tie goes to the lower id although 4 was added first. Box 6 covers y 4.5 to 5.5
    // and is missed.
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
    // No surface is crossed at the start, so the normal is the reverse of the ray's direction:
    // (10, 0) gives (-1, 0).
    auto hits = w.RayCast({0, 0}, {10, 0}, kAll);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].point, b2Vec2(0, 0));
    EXPECT_EQ(hits[0].normal, b2Vec2(-1, 0));
}

// Small colliders live in grids and the largest in a tree: whatever moves
// between them, the queries must find exactly what testing every collider finds.
// Checked with small colliders up to nearly a cell, and up to walkers' size:
// a grid holding only small ones reaches less far below a query.
void GridAndTreeAnswerAsTestingEveryCollider(float largestSmall) {
    CollisionWorld w;
    // The fixed seed makes a build repeat the same run. Every draw comes from this one generator,
    // so adding or removing a draw changes all that follow it.
    std::mt19937 rng(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&](float p) { return uniform(0, 1) < p; };
    // Mostly walkers well inside a cell, some larger than a cell, a few boxes
    // far beyond where the grid may reach (those stay in the tree), a crowd
    // that fills cells past what they hold in place.
    auto randomDesc = [&] {
        ShapeDesc d;
        d.kind = chance(0.5f) ? ShapeKind::Box : ShapeKind::Circle;
        // Walker-sized (the fine grid), wall-sized (the coarse grid), larger than a coarse cell (the tree).
        const float side = chance(0.7f)   ? uniform(0.2f, largestSmall)
                           : chance(0.8f) ? uniform(4.0f, 12.0f)
                                          : uniform(33.0f, 60.0f);
        // Half the shapes are as high as they are wide; the others take a small height, which
        // turns the larger sides into long thin walls. The radius is half the side, so a circle is
        // as wide as a box of that side.
        d.size = {side, chance(0.5f) ? side : uniform(0.2f, largestSmall)};
        d.radius = 0.5f * side;
        return d;
    };
    auto randomPlace = [&] {
        if (chance(0.02f)) return PlaneTransform::Translation({uniform(2.0e5f, 2.1e5f), uniform(-2.1e5f, -2.0e5f)});
        if (chance(0.15f)) return PlaneTransform::Translation({uniform(0, 6), uniform(0, 6)});  // a crowd
        return PlaneTransform::Translation({uniform(-40, 40), uniform(-40, 40)});
    };
    std::vector<int32_t> slots;
    uint64_t nextId = 1;
    auto add = [&] {
        ColliderFlags f;
        f.trigger = chance(0.3f);
        std::string problem;
        const int32_t slot = w.Add(nextId++, nullptr, f, ColliderGeometry::Build(randomDesc(), randomPlace(), problem));
        slots.push_back(slot);
    };
    for (int i = 0; i < 400; ++i) add();

    // The reference answer: walks every live entry, skips those of the wrong kind or without
    // geometry, and keeps what the given test accepts. The ids are sorted because the queries
    // return theirs in id order.
    auto live = [&](CollisionWorld::Kinds kinds, auto&& keep) {
        std::vector<uint64_t> ids;
        w.ForEachLive([&](const CollisionWorld::Entry& e) {
            // When kinds is Solid the right-hand comparison is false, so entries without the
            // trigger flag match; when it is Trigger, those with the flag do.
            const bool kindOk =
                kinds == CollisionWorld::Kinds::Both || e.flags.trigger == (kinds == CollisionWorld::Kinds::Trigger);
            if (kindOk && !e.geometry.Empty() && keep(e)) ids.push_back(e.id);
        });
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const CollisionWorld::Kinds allKinds[] = {CollisionWorld::Kinds::Solid, CollisionWorld::Kinds::Trigger,
                                              CollisionWorld::Kinds::Both};
    int mismatches = 0, found = 0;
    for (int round = 0; round < 40; ++round) {
        // Removed slots stay in this list and are skipped while not live. A slot that add gets
        // back is listed twice, so its collider may change twice in a round.
        for (size_t i = 0; i < slots.size(); ++i) {
            const int32_t slot = slots[i];
            if (!w.At(slot).live) continue;
            ColliderFlags f = w.At(slot).flags;
            std::string problem;
            // Each later branch needs the earlier draws to have failed: a new shape and place
            // comes up in 0.4 * 0.1 = 4% of turns, a removal in about 0.65%.
            if (chance(0.6f)) {  // walks a little, now and then crossing cells
                const b2AABB box = w.At(slot).geometry.Aabb();
                ShapeDesc d;
                // Only the extent of the old bounds is carried over; the kind is the default one,
                // so a walk keeps the size but not necessarily the shape.
                d.size = box.upperBound - box.lowerBound;
                const b2Vec2 at = box.GetCenter() + b2Vec2(uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f));
                if (!w.At(slot).geometry.Empty()) w.Rebuild(slot, f, d, PlaneTransform::Translation(at), problem);
            } else if (chance(0.1f)) {  // resized, maybe past a cell, and placed anew
                w.Rebuild(slot, f, randomDesc(), randomPlace(), problem);
            } else if (chance(0.05f)) {
                f.trigger = !f.trigger;
                // The geometry is not passed again, so queries by kind must follow a change of
                // flags alone.
                w.SetFlags(slot, f);
            } else if (chance(0.05f)) {  // disabled, or enabled again
                w.Update(slot, f,
                         w.At(slot).geometry.Empty() ? ColliderGeometry::Build(randomDesc(), randomPlace(), problem)
                                                     : ColliderGeometry());
            } else if (chance(0.02f)) {
                w.Remove(slot);
            }
        }
        for (int i = 0; i < 8; ++i) add();  // some into removed slots

        for (int q = 0; q < 30; ++q) {
            const b2Vec2 at = chance(0.05f) ? b2Vec2(uniform(2.0e5f, 2.1e5f), uniform(-2.1e5f, -2.0e5f))
                                            : b2Vec2(uniform(-45, 45), uniform(-45, 45));
            const b2CircleShape circle = CircleAt(at, chance(0.2f) ? uniform(5, 20) : uniform(0, 5));
            b2AABB box;
            b2Transform identity;
            identity.SetIdentity();
            // The circle's centre is already in world coordinates, so the identity transform gives
            // its world bounds.
            circle.ComputeAABB(&box, identity, 0);
            const b2Vec2 to = at + b2Vec2(uniform(-60, 60), uniform(-60, 60));
            for (const CollisionWorld::Kinds kinds : allKinds) {
                const auto overlap = Ids(w.Overlap(circle, kAll, kinds));
                // The same exact test is run on every live collider, so a difference points at how
                // the world picks its candidates.
                mismatches += overlap != live(kinds, [&](const auto& e) { return e.geometry.Overlaps(circle, box); });
                found += static_cast<int>(overlap.size());
                mismatches += Ids(w.OverlapPoint(at, kAll, kinds)) !=
                              live(kinds, [&](const auto& e) { return e.geometry.Contains(at); });

                std::vector<std::pair<float, uint64_t>> rays, expected;
                // Pairs compare by fraction first and then by id, which is the order RayCast must
                // return. The fractions are compared exactly, without tolerance.
                for (const auto& h : w.RayCast(at, to, kAll, kinds)) rays.push_back({h.fraction, h.entry->id});
                const b2RayCastInput input{at, to, 1.0f};
                // Used here just to visit the entries of the right kind: the callback collects the
                // hits itself and returns false, and the returned list is ignored.
                live(kinds, [&](const CollisionWorld::Entry& e) {
                    b2RayCastOutput out;
                    // Asked before the ray cast because a ray starting inside counts as a hit at
                    // fraction 0, whatever the cast would report.
                    if (e.geometry.Contains(at)) {
                        expected.push_back({0.0f, e.id});
                    } else if (e.geometry.RayCast(input, out)) {
                        expected.push_back({out.fraction, e.id});
                    }
                    return false;
                });
                std::sort(expected.begin(), expected.end());
                mismatches += rays != expected;

                // Every candidate once, none whose bounds it could touch left out.
                std::vector<uint64_t> candidates;
                w.ForEachCandidateSlot(
                    box,
                    [&](int32_t slot, const b2AABB&, const ColliderGrid::Tag&) { candidates.push_back(w.At(slot).id); },
                    kinds);
                std::sort(candidates.begin(), candidates.end());
                // Sorting has put repeated ids next to each other, so one adjacent pair reveals a
                // duplicate. Extra candidates are allowed, since the exact test comes later;
                // duplicates and omissions are not.
                mismatches += std::adjacent_find(candidates.begin(), candidates.end()) != candidates.end();
                for (uint64_t id : live(kinds, [&](const auto& e) { return b2TestOverlap(e.geometry.Aabb(), box); }))
                    mismatches += !std::binary_search(candidates.begin(), candidates.end(), id);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(found, 2000);  // the queries did find things
}

TEST(CollisionWorld, GridAndTreeTogetherAnswerAsTestingEveryColliderDoes) {
    for (const float largestSmall : {3.9f, 1.2f}) {
        // Both runs share the same assertions, so the size is added to a failure message to tell
        // them apart.
        SCOPED_TRACE(largestSmall);
        GridAndTreeAnswerAsTestingEveryCollider(largestSmall);
    }
}

// An empty world reports a lower bound at the origin. With two boxes the corners mix: the lower y
// of -0.5 comes from the first box and the upper y of 7.5 from the second.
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
