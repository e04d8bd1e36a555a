/*
 * Drives a scene frame by frame and checks when each life-cycle step, system, timer, message and
 * destruction happens. Most tests share one journal: small components and system callbacks append
 * strings to it while the stepped scene runs, and a test compares the result with the exact
 * sequence it expects. Tests often run one frame first and clear the journal, so that create,
 * enable and start entries do not mix with the steady frame under test. A step length of 0.05 is
 * used where no fixed step should fall into the frame. Objects that a frame destroys are looked at
 * afterwards through handles, as references to them no longer hold.
 */
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/testing/SteppedScene.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes "<name>.<step>" for every life-cycle step it gets.
class Recorder : public Component {
public:
    // Keeps a reference to the journal, so the journal must live until the component has had its
    // destroy step. The id is taken by value and moved into place.
    Recorder(Journal& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    bool throwInTick = false;

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void FixedStep() override { Note("fixed"); }
    void Tick() override {
        // Noted before the throw, so a tick that fails still shows up in the journal.
        Note("tick");
        if (throwInTick) throw std::runtime_error("boom");
    }
    void LateTick() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* step) { journal_.push_back(id_ + "." + step); }
    Journal& journal_;
    std::string id_;
};

class Other : public Component {};
class Derived : public Recorder {
public:
    using Recorder::Recorder;
};

// Declares one step, publicly.
class LateOnly : public Component {
public:
    LateOnly(Journal& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    // Does not go through a helper like Recorder's, but writes the same "<id>.late" form, so both
    // kinds can be compared in one journal.
    void LateTick() override { journal_.push_back(id_ + ".late"); }

private:
    Journal& journal_;
    std::string id_;
};

class TickCounter : public Component {
public:
    int ticks = 0;

protected:
    // Counts instead of writing to a journal and needs no constructor arguments, which lets the
    // registry create it by name.
    void Tick() override { ++ticks; }
};

// What the scene may pass over: only what no class down to the component declares.
static_assert(Component::StepsOf<Other>() == 0);
// Equality, not just a set bit: LateOnly must report its one step and no other, or the scene would
// visit it in phases where it has nothing to do.
static_assert(Component::StepsOf<LateOnly>() == Component::kLateTick);
static_assert(Component::StepsOf<Recorder>() == Component::kAllSteps);  // protected overrides
// Derived declares nothing itself, so looking at the most derived class alone would give 0 and its
// inherited steps would be skipped.
static_assert(Component::StepsOf<Derived>() == Component::kAllSteps);   // declared in a base
static_assert(Component::StepsOf<TickCounter>() == Component::kTick);   // a protected override of one step

class SceneTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the scene, whose teardown still writes to it
    // Declared after journal because members are destroyed in reverse order: the scene goes first
    // and can still write its last entries.
    testing::SteppedScene s;
    // Returns the new component so that a test can disable it, make it throw or take a handle to
    // it.
    Recorder& Add(GameObject& o, const std::string& id) { return o.AddComponent<Recorder>(journal, id); }
};

TEST_F(SceneTest, CreateRunsInsideAddAndStartWaitsForTheNextFrame) {
    auto& o = s.scene.CreateObject("A");
    Add(o, "a");
    // No frame has run yet: create and enable come from the AddComponent call itself.
    EXPECT_EQ(journal, (Journal{"a.create", "a.enable"}));
    journal.clear();
    s.Step();
    EXPECT_EQ(journal, (Journal{"a.start", "a.tick", "a.late"}));  // no fixed step before Start
}

TEST_F(SceneTest, FramePhasesRunInOrder) {
    auto& o = s.scene.CreateObject("A");
    Add(o, "a");
    // Uses up the start step, so the next frame is an ordinary one with a fixed step in it.
    s.Step();
    journal.clear();
    for (FramePhase phase : {FramePhase::Input, FramePhase::NetworkReceive, FramePhase::BeforeFixedStep,
                             FramePhase::AfterFixedStep, FramePhase::Tick, FramePhase::LateTick, FramePhase::PostLate,
                             FramePhase::NetworkSend, FramePhase::Render, FramePhase::EndOfFrame}) {
        // phase is captured by value, since the callback runs long after the loop variable is
        // gone. Each system writes its phase name, which places it among the component steps.
        s.scene.Systems().Add(phase, FramePhaseName(phase),
                              [this, phase](Scene&) { journal.push_back(FramePhaseName(phase)); });
    }
    // A delay of 0.0 does not fire inside this call. The timer runs in the next frame, after the
    // Tick systems and before the components' late tick.
    o.GetComponent<Recorder>()->ScheduleOnce("t", 0.0, [this] { journal.push_back("timer"); });
    s.Step();
    // Within one phase the components come before the systems: "a.tick" precedes "Tick" and
    // "a.late" precedes "LateTick". The fixed step lies between the two phases named after it.
    EXPECT_EQ(journal,
              (Journal{"Input", "NetworkReceive", "BeforeFixedStep", "a.fixed", "AfterFixedStep", "a.tick", "Tick",
                       "timer", "a.late", "LateTick", "PostLate", "NetworkSend", "Render", "EndOfFrame"}));
}

TEST_F(SceneTest, SystemsRunByOrderAndCanBeRemoved) {
    // Added in the order 10, -1, default, so running them in the order they were added would give
    // late, early, mid. The value returned by Add is what Remove takes later.
    auto late = s.scene.Systems().Add(
        FramePhase::Render, "late", [this](Scene&) { journal.push_back("late"); }, 10);
    s.scene.Systems().Add(
        FramePhase::Render, "early", [this](Scene&) { journal.push_back("early"); }, -1);
    // Given no order, it must land between -1 and 10.
    s.scene.Systems().Add(FramePhase::Render, "mid", [this](Scene&) { journal.push_back("mid"); });
    s.Step();
    EXPECT_EQ(journal, (Journal{"early", "mid", "late"}));
    s.scene.Systems().Remove(late);
    journal.clear();
    s.Step();
    EXPECT_EQ(journal, (Journal{"early", "mid"}));
}

TEST_F(SceneTest, ObjectsInCreationOrderComponentsInAddedOrder) {
    auto& first = s.scene.CreateObject("First");
    auto& second = s.scene.CreateObject("Second");
    // The second object gets its component first, so the test can tell object creation order from
    // the order in which components were added. The expected list has f1 and f2 ahead of s1, and
    // every tick ahead of the first late tick.
    Add(second, "s1");
    Add(first, "f1");
    Add(first, "f2");
    s.Step();
    journal.clear();
    s.Step(0.05);  // no fixed step this frame
    EXPECT_EQ(journal, (Journal{"f1.tick", "f2.tick", "s1.tick", "f1.late", "f2.late", "s1.late"}));
}

TEST_F(SceneTest, ComponentsGetEveryStepTheirClassesDeclareHoweverTheyWereMade) {
    ComponentRegistry registry;
    registry.Register<TickCounter>("TickCounter");
    auto& a = s.scene.CreateObject("A");
    a.AddComponent<Other>();  // ticks nothing, so the object is passed over
    auto& b = s.scene.CreateObject("B");
    // Runs a frame while A holds only a component without steps. If the scene decided once and for
    // all to pass A over, the component added next would stay silent.
    s.Step();
    a.AddComponent<Derived>(journal, "derived");  // until one that ticks comes
    b.AddComponent<LateOnly>(journal, "late");
    b.AddComponent(std::make_unique<Recorder>(journal, "made"));  // made elsewhere: all steps
    // The registry hands out a component whose concrete type the caller does not see, so the
    // reference is cast back to read the count. The cast is right because "TickCounter" was
    // registered with that very type.
    auto& counter = static_cast<TickCounter&>(b.AddComponent(registry.Get("TickCounter").create()));
    s.Step();
    journal.clear();
    s.Step();
    EXPECT_EQ(journal, (Journal{"derived.fixed", "made.fixed", "derived.tick", "made.tick", "derived.late", "late.late",
                                "made.late"}));
    // Two frames have run since the counter was added. Clearing the journal between them does not
    // touch the count.
    EXPECT_EQ(counter.ticks, 2);
}

TEST_F(SceneTest, DisabledComponentsDoNotTickAndStartWhenEnabled) {
    auto& o = s.scene.CreateObject("A");
    auto& r = Add(o, "a");
    // Create and enable have already run and this call adds the disable step. The journal is
    // cleared so that only what the following frames write is checked.
    r.SetEnabled(false);
    journal.clear();
    s.StepFrames(2, 0.05);
    EXPECT_TRUE(journal.empty());
    journal.clear();
    // The component has never started, as it was disabled before its first frame. Enabling notes
    // "a.enable", and the start step then comes in the next frame, ahead of the tick.
    r.SetEnabled(true);
    s.Step(0.05);
    EXPECT_EQ(journal, (Journal{"a.enable", "a.start", "a.tick", "a.late"}));
}

TEST_F(SceneTest, InactiveObjectCreatesAtFirstActivation) {
    auto& parent = s.scene.CreateObject("P");
    parent.SetActive(false);
    // The child's own flag stays true and only its parent is off, so ActiveSelf and
    // ActiveInHierarchy differ. Create is held back until the whole chain is active.
    auto& child = s.scene.CreateObject("C", &parent);
    Add(child, "c");
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    s.Step();
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    // Activating the parent runs both steps within SetActive, without a frame in between.
    EXPECT_EQ(journal, (Journal{"c.create", "c.enable"}));
    parent.SetActive(false);
    EXPECT_EQ(journal.back(), "c.disable");
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrameChildrenFirst) {
    auto& parent = s.scene.CreateObject("P");
    auto& child = s.scene.CreateObject("C", &parent);
    Add(parent, "p");
    Add(child, "c");
    s.Step();
    // Handles are taken before the destroy: after the frame they read as empty, while the
    // references parent and child must not be used any more.
    Handle<GameObject> hp(parent), hc(child);
    journal.clear();
    s.scene.Destroy(parent);
    // Until the end of the frame it stays in child lists and lookups.
    EXPECT_EQ(parent.ChildCount(), 1);
    EXPECT_EQ(s.scene.Find("C"), &child);
    EXPECT_TRUE(child.IsDestroyPending());
    // Systems of the last phase still find the object, so removal comes after EndOfFrame.
    s.scene.Systems().Add(FramePhase::EndOfFrame, "check",
                          [&](Scene& sc) { journal.push_back(sc.Find("P") ? "P still there" : "P gone"); });
    s.Step(0.05);
    // Both objects still get their tick and late tick in the frame they die in. Then the whole
    // tree is disabled before any of it is destroyed, child before parent in both rounds.
    EXPECT_EQ(journal, (Journal{"p.tick", "c.tick", "p.late", "c.late", "P still there", "c.disable", "p.disable",
                                "c.destroy", "p.destroy"}));
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_EQ(hp.Get(), nullptr);
    EXPECT_EQ(s.scene.ObjectCount(), 0u);
}

// Spawns an effect under its own object when disabled, or moves its object to
// another parent, as presentation code does while an object goes away.
class DisableStep : public Component {
public:
    // The effect's handle goes to the test: this component is gone when it looks.
    DisableStep(Journal& journal, GameObject* moveTo, Handle<GameObject>* effect = nullptr)
        : journal_(journal), moveTo_(moveTo), effect_(effect) {}

protected:
    // Runs while the tree is being taken down, so both branches change the hierarchy in the middle
    // of its destruction. With a target the object moves there and no effect is made; without one
    // a new child appears under the dying object.
    void OnDisable() override {
        if (moveTo_) {
            GetGameObject().SetParent(moveTo_);
            return;
        }
        GameObject& made = GetScene().CreateObject("Effect", &GetGameObject());
        made.AddComponent<Recorder>(journal_, "effect");
        if (effect_) *effect_ = Handle<GameObject>(made);
    }

private:
    Journal& journal_;
    GameObject* moveTo_;
    Handle<GameObject>* effect_;
};

// The effect does not exist when Destroy is called and is only made by the disable step. It must
// still be destroyed in the same frame, which the journal shows as a full create to destroy run
// without a start or tick.
TEST_F(SceneTest, ObjectsHungUnderADyingTreeByItsStepsGoWithIt) {
    auto& monster = s.scene.CreateObject("Monster");
    Handle<GameObject> effect;
    monster.AddComponent<DisableStep>(journal, nullptr, &effect);
    s.Step();
    s.scene.Destroy(monster);
    s.Step(0.05);
    EXPECT_FALSE(effect);  // not left with a parent that is gone
    EXPECT_EQ(s.scene.ObjectCount(), 0u);
    EXPECT_EQ(journal, (Journal{"effect.create", "effect.enable", "effect.disable", "effect.destroy"}));
}

TEST_F(SceneTest, AnObjectMovedOutByItsStepsLeavesItsNewParentWhenDestroyed) {
    auto& keeper = s.scene.CreateObject("Keeper");
    auto& parent = s.scene.CreateObject("P");
    auto& child = s.scene.CreateObject("C", &parent);
    child.AddComponent<DisableStep>(journal, &keeper);
    s.Step();
    // Destroys P, whose child C moves under Keeper while it is being disabled. The move does not
    // save C: it is still destroyed, and Keeper's child list must drop it.
    s.scene.Destroy(parent);
    s.Step(0.05);
    EXPECT_EQ(keeper.ChildCount(), 0);  // no pointer to the destroyed child stays behind
    EXPECT_EQ(s.scene.Objects(), (std::vector<GameObject*>{&keeper}));
}

TEST_F(SceneTest, DelayedDestroyWaitsForEngineTime) {
    auto& o = s.scene.CreateObject("A");
    Handle<GameObject> h(o);
    s.scene.Destroy(o, 0.3);
    // Two default frames stay short of the 0.3 delay and the third reaches it.
    s.StepFrames(2);
    EXPECT_TRUE(h);
    s.Step();
    EXPECT_FALSE(h);
}

TEST_F(SceneTest, DestroyingAComponentLeavesTheObject) {
    auto& o = s.scene.CreateObject("A");
    auto& r = Add(o, "a");
    o.AddComponent<Other>();
    Handle<Recorder> h(r);
    // Destroys the component, not its object. The component goes by the end of the frame, and the
    // one left in the count is Other.
    s.scene.Destroy(r);
    s.Step();
    EXPECT_FALSE(h);
    EXPECT_EQ(o.ComponentCount(), 1u);
    EXPECT_EQ(journal.back(), "a.destroy");
}

TEST_F(SceneTest, DetachAndDestroyLeavesTheChildListAtOnce) {
    auto& parent = s.scene.CreateObject("P");
    auto& a = s.scene.CreateObject("a", &parent);
    s.scene.CreateObject("b", &parent);
    // Unlike a plain Destroy, this takes the object out of the parent's list before any frame
    // runs, so "b" moves up to index 0. The two objects left after the frame are the parent and
    // "b".
    s.scene.DetachAndDestroy(a);
    EXPECT_EQ(parent.ChildCount(), 1);
    EXPECT_EQ(parent.Child(0).Name(), "b");
    s.Step();
    EXPECT_EQ(s.scene.ObjectCount(), 2u);
}

TEST_F(SceneTest, DestroyAllChildrenGoesLastFirst) {
    auto& parent = s.scene.CreateObject("P");
    for (const char* n : {"x", "y", "z"}) Add(s.scene.CreateObject(n, &parent), n);
    s.Step();
    journal.clear();
    parent.DestroyAllChildren();
    s.Step(0.05);
    Journal destroys;
    // The journal also holds tick, late and disable entries from this frame, so only the destroy
    // entries are picked out before the order is compared.
    for (const auto& j : journal)
        if (j.ends_with(".destroy")) destroys.push_back(j);
    EXPECT_EQ(destroys, (Journal{"z.destroy", "y.destroy", "x.destroy"}));
    EXPECT_EQ(parent.ChildCount(), 0);
}

TEST_F(SceneTest, ExceptionInTickIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    auto& bad = s.scene.CreateObject("Goblin");
    auto& good = s.scene.CreateObject("Npc");
    Add(bad, "bad").throwInTick = true;
    Add(good, "good");
    // The tick already throws in this frame, before the capture exists. That "bad.tick" comes
    // again in the next frame shows that a throwing component is not switched off.
    s.Step();
    LogCapture log;
    journal.clear();
    s.Step(0.05);
    // The exception ends only that one call: the other object still ticks, and the failing
    // component still gets its late tick.
    EXPECT_EQ(journal, (Journal{"bad.tick", "good.tick", "bad.late", "good.late"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Tick in 'Goblin': boom"));
    EXPECT_EQ(log.Entries().at(0).context, "Goblin");
}

TEST_F(SceneTest, ExceptionInASystemIsLogged) {
    LogCapture log;
    s.scene.Systems().Add(FramePhase::Render, "sprites", [](Scene&) { throw std::runtime_error("no texture"); });
    s.Step();
    // The message holds the phase and the name given to Add, so a failing system can be told apart
    // from others of its phase.
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Render system in 'sprites': no texture"));
}

TEST_F(SceneTest, LookupsByTypeCountSubclassesAndInactiveDescendants) {
    auto& root = s.scene.CreateObject("Root");
    auto& mid = s.scene.CreateObject("Mid", &root);
    auto& leaf = s.scene.CreateObject("Leaf", &mid);
    auto& d = leaf.AddComponent<Derived>(journal, "d");
    auto& other = root.AddComponent<Other>();
    EXPECT_EQ(leaf.GetComponent<Recorder>(), &d);
    EXPECT_EQ(leaf.GetComponent<Other>(), nullptr);
    // The search goes up two levels, from Leaf past Mid to Root. The next check asks Root for a
    // Recorder, which only a descendant has, and gets null.
    EXPECT_EQ(leaf.GetComponentInParent<Other>(), &other);
    EXPECT_EQ(root.GetComponentInParent<Recorder>(), nullptr);
    // Leaf's own flag is untouched, but it is now inactive through Mid. Searches downwards skip it
    // unless they are passed true.
    mid.SetActive(false);
    EXPECT_TRUE(root.GetComponentsInChildren<Recorder>().empty());
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{&d}));
    EXPECT_EQ(root.GetComponentInChildren<Derived>(true), &d);
}

TEST_F(SceneTest, TagAndNameLookups) {
    auto& m1 = s.scene.CreateObject("M");
    auto& npc = s.scene.CreateObject("N");
    auto& m2 = s.scene.CreateObject("M");
    m1.SetTag("Monster");
    m2.SetTag("Monster");
    npc.SetTag("Npc");
    EXPECT_EQ(s.scene.FindObjectsWithTag("Monster"), (std::vector<GameObject*>{&m1, &m2}));
    EXPECT_EQ(s.scene.FindWithTag("Npc"), &npc);
    // Two objects are named "M" and the one created first wins. Once it is inactive the second is
    // found instead, unless inactive objects are asked for.
    EXPECT_EQ(s.scene.Find("M"), &m1);
    m1.SetActive(false);
    EXPECT_EQ(s.scene.Find("M"), &m2);
    EXPECT_EQ(s.scene.Find("M", true), &m1);
    EXPECT_EQ(s.scene.FindObjectsWithTag("Monster"), (std::vector<GameObject*>{&m2}));
    m2.SetName("Renamed");
    EXPECT_EQ(s.scene.Find("Renamed"), &m2);
    EXPECT_EQ(s.scene.Find("Nobody"), nullptr);
    // Layers end at 31: 32 is refused with an exception, and the next call checks that the last
    // valid value is accepted.
    EXPECT_THROW(m2.SetLayer(32), std::out_of_range);
    m2.SetLayer(31);
    EXPECT_EQ(m2.Layer(), 31);
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneSwitch) {
    auto& keep = s.scene.CreateObject("Manager");
    keep.SetPersistent(true);
    auto& child = s.scene.CreateObject("Part", &keep);
    s.scene.CreateObject("Monster");
    s.scene.DestroyNonPersistent();
    s.Step();
    EXPECT_EQ(s.scene.Objects(), (std::vector<GameObject*>{&keep, &child}));
    // Only the parent was marked. The child counts as persistent through it and so outlives the
    // switch, while the unmarked "Monster" is gone after the frame.
    EXPECT_TRUE(child.IsPersistent());
}

class Listener : public Component {
public:
    // Handlers are bound by name in the constructor, so they are in place before any message can
    // arrive. They may be private because their addresses are taken inside the class.
    Listener() {
        OnMessage("OnWindowClose", &Listener::Close);
        OnMessage("OnDragAndClear_Inventory", &Listener::Clear);
    }
    std::vector<std::string> got;

private:
    void Close() { got.push_back("close"); }
    void Clear(int slot) { got.push_back("clear " + std::to_string(slot)); }
};

TEST_F(SceneTest, MessagesReachEveryHandlerInComponentOrder) {
    auto& o = s.scene.CreateObject("Window");
    auto& a = o.AddComponent<Listener>();
    o.AddComponent<Other>();
    auto& b = o.AddComponent<Listener>();
    o.SendMessage("OnWindowClose");
    o.SendMessage("OnDragAndClear_Inventory", 7);
    o.SendMessage("NobodyListens", 1, 2.0f);  // no receiver: nothing happens
    EXPECT_EQ(a.got, (std::vector<std::string>{"close", "clear 7"}));
    EXPECT_EQ(b.got, a.got);
    // A known message with an argument of the wrong type throws, while a name with no handler is
    // ignored whatever its arguments are.
    EXPECT_THROW(o.SendMessage("OnDragAndClear_Inventory", std::string("x")), std::invalid_argument);
}

TEST_F(SceneTest, ServicesAreFoundByType) {
    // A local type serves as the key, so no other test can have set such a service. Before it is
    // set, FindService gives null and GetService throws.
    struct World {
        int steps = 0;
    };
    EXPECT_EQ(s.scene.FindService<World>(), nullptr);
    EXPECT_THROW(s.scene.GetService<World>(), std::logic_error);
    auto& w = s.scene.SetService(std::make_shared<World>());
    s.scene.Systems().Add(FramePhase::AfterFixedStep, "world", [](Scene& sc) { ++sc.GetService<World>().steps; });
    s.Step(0.25);  // two fixed steps
    // The system runs after each fixed step, not once a frame, so a single frame of 0.25 counts 2.
    EXPECT_EQ(w.steps, 2);
    EXPECT_EQ(s.scene.FindService<World>(), &w);
}

TEST_F(SceneTest, TeardownRunsDestroySteps) {
    {
        // A scene of its own, so that its teardown falls inside the test. It ends with the block,
        // while the fixture's journal is still there to be read.
        testing::SteppedScene local;
        auto& o = local.scene.CreateObject("A");
        o.AddComponent<Recorder>(journal, "a");
    }
    // No frame was run, so there is no start entry. Disable still comes before destroy.
    EXPECT_EQ(journal, (Journal{"a.create", "a.enable", "a.disable", "a.destroy"}));
}

}  // namespace
}  // namespace engine
