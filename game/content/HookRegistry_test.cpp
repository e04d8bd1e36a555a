/*
 * Checks how registered hooks are collected by name prefix and dispatched: order, inheritance,
 * access, argument matching, caching and failure. The test classes name their hooks in
 * RegisterHooks, and Utils::InvokeMany runs those whose names start with the given prefix. Apart
 * from the hooks of Voters, which record in their own object, each hook body appends a label to
 * the shared calls vector, and tests compare that vector with the expected sequence. The
 * HookDispatch fixture clears it before each test, so a test sees just its own dispatches.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "game/content/MutableWrapper.h"
#include "game/content/Utils.h"

namespace {

// One sequence for all classes, because the tests assert the order in which hooks of different
// classes run, and a static hook has no object to record in.
std::vector<std::string> calls;

// A small actor hierarchy shaped like the real one: a base with public,
// protected, private and static hooks, and two levels of subclasses.
class TestEntity {
public:
    // Being a member lets this function name the private and protected hooks. The order of these
    // lines is the order OwnPrivateAndStaticHooksAreListed expects, so moving one changes that
    // test.
    static void RegisterHooks(HookRegistrar<TestEntity>& hooks) {
        hooks.Public(HOOK_METHOD(TestEntity, Awake_Public));
        hooks.Private(HOOK_METHOD(TestEntity, Awake_Private));
        hooks.Protected(HOOK_METHOD(TestEntity, Awake_Protected));
        // The access is stated here and not taken from the declaration: Awake_Static is private in
        // the class but registered as Public. Its absence from a subclass's list therefore comes
        // from being static, not from its access.
        hooks.Static(HookAccess::Public, HOOK_METHOD(TestEntity, Awake_Static));
        hooks.Public(HOOK_METHOD(TestEntity, OnSelect_Remember));
    }

    void Awake_Public() { calls.push_back("TestEntity.Awake_Public"); }
    void OnSelect_Remember(TestEntity* selected) {
        // Comparing addresses shows that the very pointer given to the dispatch reached the hook.
        calls.push_back(std::string("TestEntity.OnSelect_Remember ") + (selected == this ? "self" : "other"));
    }
    virtual ~TestEntity() = default;

protected:
    void Awake_Protected() { calls.push_back("TestEntity.Awake_Protected"); }

private:
    void Awake_Private() { calls.push_back("TestEntity.Awake_Private"); }
    static void Awake_Static() { calls.push_back("TestEntity.Awake_Static"); }
};

class TestPlayer : public TestEntity {
public:
    static void RegisterHooks(HookRegistrar<TestPlayer>& hooks) {
        hooks.Inherits<TestEntity>();
        hooks.Public(HOOK_METHOD(TestPlayer, Awake_Second));
        // Private and registered between two public hooks: it appears when TestPlayer itself is
        // dispatched and drops out of TestHero's list.
        hooks.Private(HOOK_METHOD(TestPlayer, Awake_First));
        hooks.Public(HOOK_METHOD(TestPlayer, awake_lowercase));
    }

    // Registration order, not the alphabet, decides.
    void Awake_Second() { calls.push_back("TestPlayer.Awake_Second"); }
    void awake_lowercase() { calls.push_back("TestPlayer.awake_lowercase"); }

private:
    void Awake_First() { calls.push_back("TestPlayer.Awake_First"); }
};

class TestHero : public TestPlayer {
public:
    static void RegisterHooks(HookRegistrar<TestHero>& hooks) {
        // Names just the direct base. TestEntity's hooks still reach TestHero, through
        // TestPlayer's own Inherits line.
        hooks.Inherits<TestPlayer>();
        hooks.Public(HOOK_METHOD(TestHero, Awake_Hero));
    }
    void Awake_Hero() { calls.push_back("TestHero.Awake_Hero"); }
};

class NoHooks {
public:
    static void RegisterHooks(HookRegistrar<NoHooks>&) {}
};

// Reduces a list to bare method names, without the class, so that a test can compare it with plain
// strings.
std::vector<std::string> Names(const HookRegistry<TestHero>::List& list) {
    std::vector<std::string> names;
    for (const auto* method : list) names.push_back(method->name);
    return names;
}

class HookDispatch : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(HookDispatch, OwnHooksInOrderThenInheritedNonPrivateInstanceHooksNearestBaseFirst) {
    TestHero hero;
    Utils::InvokeMany(&hero, "Awake_");
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "TestHero.Awake_Hero",
                         // TestPlayer's private Awake_First is not inherited.
                         "TestPlayer.Awake_Second",
                         // TestEntity's private and static hooks are not inherited.
                         "TestEntity.Awake_Public",
                         "TestEntity.Awake_Protected",
                     }));
    const auto& list = Utils::GetMethodsByPrefix<TestHero>("Awake_");
    // A fatal assertion, so the indexing below never runs on a shorter list.
    ASSERT_EQ(list.size(), 4u);
    // An entry keeps the class that registered it, not the class that was queried: index 1 is
    // TestPlayer's Awake_Second and index 3 is TestEntity's Awake_Protected.
    EXPECT_EQ(list[0]->declaringClass, std::type_index(typeid(TestHero)));
    EXPECT_EQ(list[1]->declaringClass, std::type_index(typeid(TestPlayer)));
    EXPECT_EQ(list[3]->declaringClass, std::type_index(typeid(TestEntity)));
    EXPECT_EQ(list[3]->access, HookAccess::Protected);
}

TEST_F(HookDispatch, OwnPrivateAndStaticHooksAreListed) {
    TestEntity entity;
    Utils::InvokeMany(&entity, "Awake_");
    EXPECT_EQ(calls, (std::vector<std::string>{"TestEntity.Awake_Public", "TestEntity.Awake_Private",
                                               "TestEntity.Awake_Protected", "TestEntity.Awake_Static"}));
}

TEST_F(HookDispatch, PublicBaseHookRunsOncePerDispatchSoTwiceForASubclass) {
    // A player's creation dispatches the entity's hooks, then the player's.
    TestPlayer player;
    // The explicit template argument selects TestEntity's own list although the object is a
    // TestPlayer, so the private Awake_Private runs here. The next call deduces TestPlayer, whose
    // list has Awake_First and the inherited Awake_Public but not Awake_Private. That gives the
    // counts 2, 1 and 1.
    Utils::InvokeMany<TestEntity>(&player, "Awake_");
    Utils::InvokeMany(&player, "Awake_");
    auto count = [](const std::string& name) { return std::count(calls.begin(), calls.end(), name); };
    EXPECT_EQ(count("TestEntity.Awake_Public"), 2);
    EXPECT_EQ(count("TestEntity.Awake_Private"), 1);
    EXPECT_EQ(count("TestPlayer.Awake_First"), 1);
}

TEST_F(HookDispatch, PrefixIsCaseSensitive) {
    EXPECT_EQ(Names(Utils::GetMethodsByPrefix<TestHero>("awake_")), (std::vector<std::string>{"awake_lowercase"}));
    EXPECT_EQ(Names(Utils::GetMethodsByPrefix<TestHero>("AWAKE_")), (std::vector<std::string>{}));
    TestPlayer player;
    Utils::InvokeMany(&player, "awake_");
    EXPECT_EQ(calls, (std::vector<std::string>{"TestPlayer.awake_lowercase"}));
}

TEST_F(HookDispatch, NoMatchingHookDoesNothingAndCachesTheEmptyList) {
    NoHooks target;
    Utils::InvokeMany(&target, "Start_");
    const auto& first = Utils::GetMethodsByPrefix<NoHooks>("Start_");
    EXPECT_TRUE(first.empty());
    // Comparing addresses, not contents, shows that the second lookup returns the same list
    // object, even when it is empty.
    EXPECT_EQ(&first, &Utils::GetMethodsByPrefix<NoHooks>("Start_"));
    const auto& list = Utils::GetMethodsByPrefix<TestHero>("Awake_");
    // A literal and a temporary std::string with the same text reach the same list, so the lookup
    // goes by the characters and not by the address of the prefix.
    EXPECT_EQ(&list, &Utils::GetMethodsByPrefix<TestHero>(std::string("Awake_")));
}

TEST_F(HookDispatch, TypedArgumentsReachTheHook) {
    TestEntity entity, other;
    Utils::InvokeMany(&entity, "OnSelect_", &other);
    Utils::InvokeMany(&entity, "OnSelect_", &entity);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"TestEntity.OnSelect_Remember other", "TestEntity.OnSelect_Remember self"}));
}

TEST_F(HookDispatch, ArgumentsThatDoNotFitFailTheDispatch) {
    TestEntity entity;
    TestPlayer player;
    // The four dispatches cover a missing argument, an int where a pointer is expected, a pointer
    // to a subclass, and an argument for hooks that take none.
    EXPECT_THROW(Utils::InvokeMany(&entity, "OnSelect_"), HookArgumentError);
    EXPECT_THROW(Utils::InvokeMany(&entity, "OnSelect_", 5), HookArgumentError);
    // Types match exactly: a subclass pointer is not the parameter's type.
    EXPECT_THROW(Utils::InvokeMany(&entity, "OnSelect_", &player), HookArgumentError);
    EXPECT_THROW(Utils::InvokeMany(&entity, "Awake_", 1), HookArgumentError);
    // The mismatch is found before a hook body is entered, so even the first matching hook leaves
    // no entry.
    EXPECT_TRUE(calls.empty());
}

TEST_F(HookDispatch, StaticDispatchWithoutTarget) {
    // nullptr carries no type to deduce from, hence the explicit TestEntity. The full method name
    // serves as the prefix and picks out the static hook alone, which needs no object; the
    // instance hook below throws without one.
    Utils::InvokeMany<TestEntity>(nullptr, "Awake_Static");
    EXPECT_EQ(calls, (std::vector<std::string>{"TestEntity.Awake_Static"}));
    EXPECT_THROW(Utils::InvokeMany<TestEntity>(nullptr, "Awake_Public"), HookArgumentError);
}

// Two hooks sharing a result box and an integer slot.
class Voters {
public:
    // The order matters: the first hook writes to both arguments and the second reports what it
    // finds in them.
    static void RegisterHooks(HookRegistrar<Voters>& hooks) {
        hooks.Public(HOOK_METHOD(Voters, CanUnequip_First));
        hooks.Public(HOOK_METHOD(Voters, CanUnequip_Second));
    }
    void CanUnequip_First(int& slot, MutableWrapper<bool>* result) {
        seen.push_back(slot);
        // The parameter is a reference, so this overwrites the argument slot itself. If both hooks
        // shared one argument list, the second would record 99 instead of 7.
        slot = 99;
        result->Value = false;
    }
    void CanUnequip_Second(int& slot, MutableWrapper<bool>* result) {
        seen.push_back(slot);
        seenResult = result->Value;
    }
    std::vector<int> seen;
    // Starts as true so that false can only come from the second hook reading the box after the
    // first has changed it.
    bool seenResult = true;
};

TEST_F(HookDispatch, EachHookGetsItsOwnListButSharedObjects) {
    Voters voters;
    MutableWrapper<bool> result(true);
    Utils::InvokeMany(&voters, "CanUnequip_", 7, &result);
    EXPECT_EQ(voters.seen, (std::vector<int>{7, 7}));  // the first hook's write to slot 0 stays in its copy
    EXPECT_FALSE(voters.seenResult);                   // the shared box is seen changed
    EXPECT_FALSE(result.Value);                        // and so is the caller's
}

// A hook that fails stops the dispatch and its caller.
class Failing {
public:
    static void RegisterHooks(HookRegistrar<Failing>& hooks) {
        hooks.Public(HOOK_METHOD(Failing, Start_A));
        hooks.Public(HOOK_METHOD(Failing, Start_B));
        hooks.Public(HOOK_METHOD(Failing, Start_C));
    }
    void Start_A() { calls.push_back("A"); }
    void Start_B() {
        // Recorded before the throw, so that "B" in calls proves the hook was entered.
        calls.push_back("B");
        throw std::runtime_error("B failed");
    }
    void Start_C() { calls.push_back("C"); }

    void Start() {
        Utils::InvokeMany(this, "Start_");
        // Reached only when the dispatch returns normally.
        calls.push_back("after dispatch");
    }
};

TEST_F(HookDispatch, FailingHookSkipsTheRestAndTheCallersCode) {
    Failing failing;
    EXPECT_THROW(
        {
            try {
                // The inner try checks the message and rethrows, leaving the type to EXPECT_THROW.
                // Together they show that the hook's own exception reaches the caller.
                failing.Start();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "B failed");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

// An overridden virtual hook is listed once, by its most derived class.
class VirtualBase {
public:
    static void RegisterHooks(HookRegistrar<VirtualBase>& hooks) { hooks.Public(HOOK_METHOD(VirtualBase, Load_Thing)); }
    virtual ~VirtualBase() = default;
    virtual void Load_Thing() { calls.push_back("VirtualBase.Load_Thing"); }
};

class VirtualDerived : public VirtualBase {
public:
    static void RegisterHooks(HookRegistrar<VirtualDerived>& hooks) {
        hooks.Inherits<VirtualBase>();
        // The same name is registered here and arrives through Inherits. If both entries stayed,
        // virtual dispatch would run the derived body twice and the test would see two labels.
        hooks.Public(HOOK_METHOD(VirtualDerived, Load_Thing));
    }
    void Load_Thing() override { calls.push_back("VirtualDerived.Load_Thing"); }
};

TEST_F(HookDispatch, OverrideIsListedOnce) {
    VirtualDerived derived;
    Utils::InvokeMany(&derived, "Load_");
    EXPECT_EQ(calls, (std::vector<std::string>{"VirtualDerived.Load_Thing"}));
}

}  // namespace
