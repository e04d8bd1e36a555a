/*
 * Checks that an id leads to one stored remote call and that invoke checks all its arguments
 * before the method runs. The array tests write arguments into a NetworkWriter, read them back
 * through a NetworkReader and call invoke on a fresh Crafter, whose got field shows whether the
 * method ran. The registry is reached through static functions, so the tests share its entries.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkError.h"
#include "engine/net/RemoteCallRegistry.h"

namespace engine::net {
namespace {

// Pins one id at compile time, so a change in how names become ids stops the build.
static_assert(RemoteCallRegistry::CallId("Player", "CmdUseSkill") == 1692993333);

TEST(RemoteCallRegistry, SameNameAgainIsKeptAndAnotherNameOnTheIdThrows) {
    RemoteCall call;
    call.id = 123456789;
    call.className = "RegistryTestA";
    call.callName = "CmdOne";
    const RemoteCall& first = RemoteCallRegistry::RegisterRaw(call);
    // Comparing addresses shows that the repeat returns the stored entry rather than a second
    // copy.
    EXPECT_EQ(&RemoteCallRegistry::RegisterRaw(call), &first);
    EXPECT_EQ(RemoteCallRegistry::Find(123456789), &first);

    RemoteCall other = call;
    other.callName = "CmdTwo";
    EXPECT_THROW(RemoteCallRegistry::RegisterRaw(other), std::logic_error);
    EXPECT_EQ(RemoteCallRegistry::Find(987654321), nullptr);
}

class Crafter : public NetworkBehaviour {
public:
    size_t got = 0;
    void CmdCraft(std::vector<int32_t> slots) { got = slots.size(); }
    void CmdTag(std::vector<int32_t> tags) { got = tags.size(); }
};

// Array arguments are bounded: by their registration, else by the default.
TEST(RemoteCallRegistry, ArrayArgumentsPastTheirBoundBreakTheCall) {
    const RemoteCall& craft =
        RemoteCallRegistry::Register<&Crafter::CmdCraft>(RemoteCallKind::Command, "Crafter", "CmdCraft", 6);
    const RemoteCall& tag =
        RemoteCallRegistry::Register<&Crafter::CmdTag>(RemoteCallKind::Command, "Crafter", "CmdTag");
    struct Case {
        const RemoteCall* call;
        size_t count;
        bool accepted;
    };
    const Case cases[] = {
        {&craft, 6, true},
        {&craft, 7, false},
        {&tag, DefaultRemoteArrayCount, true},
        {&tag, DefaultRemoteArrayCount + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call->callName + " with " + std::to_string(c.count));
        NetworkWriter writer;
        // CmdTag's writer serves both calls, as both take one vector of int32_t. Writing seven
        // elements succeeds; the bound of 6 is applied when invoke reads them.
        RemoteCallRegistry::WriteArguments<&Crafter::CmdTag>(writer, std::vector<int32_t>(c.count, 1));
        Crafter crafter;
        NetworkReader reader(writer.Data());
        if (c.accepted) {
            EXPECT_TRUE(c.call->invoke(crafter, reader, nullptr));
            EXPECT_EQ(crafter.got, c.count);
        } else {
            EXPECT_THROW(c.call->invoke(crafter, reader, nullptr), NetworkReadError);
            EXPECT_EQ(crafter.got, 0u);
        }
    }
}

TEST(RemoteCallRegistry, BytesPastTheArgumentsAreRefusedBeforeTheCallRuns) {
    const RemoteCall& tag =
        RemoteCallRegistry::Register<&Crafter::CmdTag>(RemoteCallKind::Command, "Crafter", "CmdTag");
    NetworkWriter writer;
    RemoteCallRegistry::WriteArguments<&Crafter::CmdTag>(writer, std::vector<int32_t>(3, 1));
    // The three elements are valid by themselves, so this one extra byte is the only cause for the
    // throw.
    writer.WriteByte(0);
    Crafter crafter;
    NetworkReader reader(writer.Data());
    EXPECT_THROW(tag.invoke(crafter, reader, nullptr), NetworkReadError);
    EXPECT_EQ(crafter.got, 0u);
}

}  // namespace
}  // namespace engine::net
