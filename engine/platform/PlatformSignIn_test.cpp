/*
 * Exercises sign-in through the process-wide PlatformSignIn with a recording provider, then the
 * local and failing providers on their own. The first test must set makeProvider before anything
 * in the process calls Instance, since the provider is made just once. The other tests build their
 * providers directly and leave that shared object alone.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/platform/FailingSignInProvider.h"
#include "engine/platform/LocalSignInProvider.h"
#include "engine/platform/PlatformSignIn.h"
#include "engine/platform/RecordingSignInProvider.h"

namespace engine::platform {
namespace {

TEST(PlatformSignIn, IsConfiguredOnceAndLogsOnlyTheResultBeforeTheCallback) {
    LogCapture log;
    int made = 0;
    PlatformSignIn::makeProvider = [&made] {
        ++made;
        return std::make_unique<RecordingSignInProvider>();
    };
    PlatformSignIn& signIn = PlatformSignIn::Instance();
    EXPECT_EQ(&PlatformSignIn::Instance(), &signIn);
    // Instance has run twice by here, so a count of 1 shows that the second call reused the
    // provider.
    EXPECT_EQ(made, 1);
    std::vector<std::string> journal;
    // The callback reads the log while Login is still running, so "logged" proves that the line
    // came before the callback and not merely by the end.
    signIn.Login([&](bool success) {
        journal.push_back(log.Contains(LogLevel::Info, "google login state True") ? "logged" : "not logged");
        journal.push_back(success ? "success" : "failure");
    });
    EXPECT_EQ(journal, (std::vector<std::string>{"logged", "success"}));
    EXPECT_EQ(signIn.GetUseId(), "recorded-user");
    EXPECT_EQ(signIn.GetServerAuthCode(), "recorded-code");
    EXPECT_EQ(static_cast<RecordingSignInProvider&>(signIn.Provider()).authentications, 1);
    for (const LogEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.text.find("recorded-user"), std::string::npos);
        EXPECT_EQ(entry.text.find("recorded-code"), std::string::npos);
    }
}

TEST(LocalSignInProvider, ItsCodeCarriesTheIdAndOtherTextsAreNoCode) {
    LocalSignInProvider provider("player-42");
    EXPECT_EQ(provider.UserId(), "");
    bool result = false;
    provider.Authenticate([&](bool success) { result = success; });
    EXPECT_TRUE(result);
    EXPECT_EQ(provider.UserId(), "player-42");
    EXPECT_EQ(LocalSignInProvider::UserIdOf(provider.ServerAuthCode()), "player-42");
    for (const char* text : {"", "local.", "local.4", "local.zz", "LOCAL.41", "41"})
        EXPECT_EQ(LocalSignInProvider::UserIdOf(text), std::nullopt) << text;
}

TEST(LocalSignInProvider, WithoutAnIdTheSignInFailsAsTheFailingOneDoes) {
    LocalSignInProvider none("");
    FailingSignInProvider failing;
    for (SignInProvider* provider : std::initializer_list<SignInProvider*>{&none, &failing}) {
        // Starts as true, so a callback that is never called fails the test too.
        bool result = true;
        provider->Authenticate([&](bool success) { result = success; });
        EXPECT_FALSE(result);
        EXPECT_EQ(provider->ServerAuthCode(), "");
    }
}

}  // namespace
}  // namespace engine::platform
