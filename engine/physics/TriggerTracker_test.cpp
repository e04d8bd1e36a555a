/*
 * Checks the tracker end to end: colliders are put in a real CollisionWorld, steps are run, and
 * the events are compared as text. World and tracker live together in the fixture and carry state
 * from step to step, so the order of adds, updates, forgets and steps within a test decides what
 * is reported. Ids pick the expected event order, while the slot that Add returns is what moves,
 * removes or relayers a collider.
 */
#include "engine/physics/TriggerTracker.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine::physics {
namespace {

ColliderGeometry BoxAt(b2Vec2 centre) {
    ShapeDesc s;
    std::string problem;
    return ColliderGeometry::Build(s, PlaneTransform::Translation(centre), problem);
}

ColliderFlags Trigger(bool kinematic = false) {
    ColliderFlags f;
    f.trigger = true;
    f.kinematic = kinematic;
    return f;
}

ColliderFlags Kinematic(const void* body = nullptr) {
    ColliderFlags f;
    f.kinematic = true;
    f.body = body;
    return f;
}

// Renders events as "Enter 1-2, Stay 1-3" for compact expectations.
std::string Text(const std::vector<TriggerEvent>& events) {
    std::ostringstream out;
    for (size_t i = 0; i < events.size(); ++i) {
        const char* phase = events[i].phase == TriggerPhase::Enter  ? "Enter"
                            : events[i].phase == TriggerPhase::Stay ? "Stay"
                                                                    : "Exit";
        out << (i ? ", " : "") << phase << " " << events[i].triggerId << "-" << events[i].otherId;
    }
    return out.str();
}

struct Fixture : ::testing::Test {
    CollisionWorld world;
    TriggerTracker tracker;
    // Step appends to its output, so a fresh vector each time makes the text hold this step's
    // events alone.
    std::string Step() {
        std::vector<TriggerEvent> events;
        tracker.Step(world, events);
        return Text(events);
    }
};

TEST_F(Fixture, StaticTriggerAndKinematicColliderEnterStayAndExit) {
    world.Add(1, nullptr, Trigger(), BoxAt({0, 0}));
    const int32_t mover = world.Add(2, nullptr, Kinematic(), BoxAt({5, 0}));
    EXPECT_EQ(Step(), "");
    // Half a unit between centres overlaps and five units does not; the tests tell touching from
    // apart by these distances.
    world.Update(mover, Kinematic(), BoxAt({0.5f, 0}));
    EXPECT_EQ(Step(), "Enter 1-2");
    EXPECT_EQ(Step(), "Stay 1-2");
    EXPECT_EQ(Step(), "Stay 1-2");
    world.Update(mover, Kinematic(), BoxAt({5, 0}));
    EXPECT_EQ(Step(), "Exit 1-2");
    EXPECT_EQ(Step(), "");
}

TEST_F(Fixture, KinematicTriggerFindsStaticCollider) {
    world.Add(1, nullptr, {}, BoxAt({0, 0}));
    // The trigger has the higher id here, yet comes first in the text: pairs are keyed by role,
    // not by the smaller id.
    world.Add(2, nullptr, Trigger(true), BoxAt({0.5f, 0}));
    EXPECT_EQ(Step(), "Enter 2-1");
}

// The first step is diffed against an empty pair set, so an overlap that was there from the start
// is still an Enter.
TEST_F(Fixture, ColliderCreatedInsideEntersAtTheFirstStep) {
    world.Add(1, nullptr, Trigger(), BoxAt({0, 0}));
    world.Add(2, nullptr, Kinematic(), BoxAt({0, 0}));
    EXPECT_EQ(Step(), "Enter 1-2");
}

// Each group breaks one rule of CanPair, and the groups stand 20 units apart so that no pair forms
// across them. Within a group the boxes coincide, so only the rule can keep the pair out.
TEST_F(Fixture, PairsThatNeverReport) {
    // Only the address matters: it serves as a body identity that two colliders share.
    int body = 0;
    world.Add(1, nullptr, Trigger(), BoxAt({0, 0}));       // static trigger
    world.Add(2, nullptr, {}, BoxAt({0, 0}));              // static collider
    world.Add(3, nullptr, Trigger(true), BoxAt({20, 0}));  // kinematic trigger
    world.Add(4, nullptr, Trigger(true), BoxAt({20, 0}));  // another trigger
    ColliderFlags sameBodyTrigger = Trigger(true);
    sameBodyTrigger.body = &body;
    world.Add(5, nullptr, sameBodyTrigger, BoxAt({40, 0}));
    world.Add(6, nullptr, Kinematic(&body), BoxAt({40, 0}));  // shares the trigger's body
    ColliderFlags spatial = Kinematic();
    spatial.planar = false;
    world.Add(7, nullptr, spatial, BoxAt({60, 0}));
    world.Add(8, nullptr, Trigger(true), BoxAt({60, 0}));  // planar trigger, mapped 3D collider
    EXPECT_EQ(Step(), "");
}

TEST_F(Fixture, MappedTriggerSeesPlanarCollidersAndMarksItsEvents) {
    ColliderFlags spatialTrigger = Trigger();
    spatialTrigger.planar = false;
    world.Add(1, nullptr, spatialTrigger, BoxAt({0, 0}));
    world.Add(2, nullptr, Kinematic(), BoxAt({0, 0}));
    std::vector<TriggerEvent> events;
    tracker.Step(world, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].spatial);
}

// Ids are added out of order on purpose. Runs are sorted by trigger id and each run by the other's
// id, so 3 comes before 7 and 4 before 9.
TEST_F(Fixture, EventsComeInTriggerThenOtherOrder) {
    world.Add(7, nullptr, Trigger(), BoxAt({0, 0}));
    world.Add(3, nullptr, Trigger(), BoxAt({0, 0}));
    world.Add(9, nullptr, Kinematic(), BoxAt({0, 0}));
    world.Add(4, nullptr, Kinematic(), BoxAt({0, 0}));
    EXPECT_EQ(Step(), "Enter 3-4, Enter 3-9, Enter 7-4, Enter 7-9");
}

TEST_F(Fixture, ForgettingAColliderExitsEachOfItsPairsOnce) {
    world.Add(1, nullptr, Trigger(), BoxAt({0, 0}));
    world.Add(2, nullptr, Trigger(), BoxAt({0, 0}));
    const int32_t gone = world.Add(3, nullptr, Kinematic(), BoxAt({0, 0}));
    world.Add(4, nullptr, Kinematic(), BoxAt({0, 0}));
    Step();
    std::vector<TriggerEvent> exits;
    // Id 3 is no trigger, so its pairs come from the table by other id. The chain runs from the
    // last pair to the first and is reversed, which gives 1-3 before 2-3.
    tracker.Forget(3, exits);
    // The collider must be gone before the next step; still in the world, it would be found again
    // and reported as a new Enter.
    world.Remove(gone);
    EXPECT_EQ(Text(exits), "Exit 1-3, Exit 2-3");
    EXPECT_FALSE(tracker.Has(1, 3));
    EXPECT_TRUE(tracker.Has(1, 4));
    EXPECT_EQ(Step(), "Stay 1-4, Stay 2-4");
}

TEST_F(Fixture, ForgettingBothSidesOfAPairExitsItOnceAndTheStepAfterDoesNotAgain) {
    const int32_t zone = world.Add(1, nullptr, Trigger(), BoxAt({0, 0}));
    const int32_t actor = world.Add(2, nullptr, Kinematic(), BoxAt({0, 0}));
    world.Add(3, nullptr, Kinematic(), BoxAt({0, 0}));
    Step();
    std::vector<TriggerEvent> exits;
    tracker.Forget(2, exits);
    world.Remove(actor);
    // Pair 1-2 is already marked dead, so this adds only 1-3. The repeated Forget of 2 below finds
    // the same dead pair and adds nothing.
    tracker.Forget(1, exits);
    world.Remove(zone);
    tracker.Forget(2, exits);
    EXPECT_EQ(Text(exits), "Exit 1-2, Exit 1-3");
    EXPECT_EQ(tracker.PairCount(), 0u);
    EXPECT_EQ(Step(), "");
}

TEST_F(Fixture, LayerMasksDecideWhichLayersPair) {
    const int32_t trigger = world.Add(1, nullptr, Trigger(), BoxAt({0, 0}));
    const int32_t onThree = world.Add(2, nullptr, Kinematic(), BoxAt({0, 0}));
    const int32_t onFour = world.Add(3, nullptr, Kinematic(), BoxAt({0, 0}));
    world.SetLayer(trigger, 1);
    world.SetLayer(onThree, 3);
    world.SetLayer(onFour, 4);
    TriggerTracker::LayerMasks masks;
    masks.fill(~0u);
    // Only the trigger's own row is consulted: layer 1 now sees bit 4 (16) alone. Collider 2 on
    // layer 3 has bit 8, and 16 & 8 is 0, so it is dropped although its own row still allows
    // everything.
    masks[1] = 1u << 4;
    std::vector<TriggerEvent> events;
    tracker.Step(world, masks, events);
    EXPECT_EQ(Text(events), "Enter 1-3");
}

}  // namespace
}  // namespace engine::physics
