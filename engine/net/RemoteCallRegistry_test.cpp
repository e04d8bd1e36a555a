#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/net/RemoteCallRegistry.h"

namespace engine::net {
namespace {

static_assert(RemoteCallRegistry::CallId("Player", "CmdUseSkill") == 1692993333);

TEST(RemoteCallRegistry, SameNameAgainIsKeptAndAnotherNameOnTheIdThrows) {
    RemoteCall call;
    call.id = 123456789;
    call.className = "RegistryTestA";
    call.callName = "CmdOne";
    const RemoteCall& first = RemoteCallRegistry::RegisterRaw(call);
    EXPECT_EQ(&RemoteCallRegistry::RegisterRaw(call), &first);
    EXPECT_EQ(RemoteCallRegistry::Find(123456789), &first);

    RemoteCall other = call;
    other.callName = "CmdTwo";
    EXPECT_THROW(RemoteCallRegistry::RegisterRaw(other), std::logic_error);
    EXPECT_EQ(RemoteCallRegistry::Find(987654321), nullptr);
}

}  // namespace
}  // namespace engine::net
