#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/LogCapture.h"
#include "engine/platform/LocalSignInProvider.h"
#include "game/login/LoginCertificate.h"
#include "tools/certstandin/LoginCertStandIn.h"

namespace {

// Polls the request until its answer is in (bounded; the worker's own timeout ends it anyway).
LoginCertificate::Result Await(LoginCertificate& request) {
    // The bound is a number of polls, not a time. When it runs out the test is marked failed, and
    // a default result lets the caller go on.
    for (int i = 0; i < 50000000; ++i) {
        if (auto result = request.Poll()) return *result;
        std::this_thread::yield();
    }
    ADD_FAILURE() << "no answer";
    return {};
}

// A service of the test's own on a free port: it keeps the request and answers with a fixed text.
class FakeService {
public:
    explicit FakeService(std::string answer) : answer(std::move(answer)) {
        server.Post("/MMO/LoginCertAsync", [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on the server's thread while the test reads body and headers on its
            // own, so both sides take the mutex.
            std::lock_guard lock(mutex);
            body = request.body;
            headers = request.headers;
            // Inside the constructor a plain `answer` would mean the parameter, which has been
            // moved from; this-> picks the member.
            response.set_content(this->answer, "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~FakeService() {
        // stop makes listen_after_bind return; without it the join would wait forever.
        server.stop();
        thread.join();
    }

    httplib::Server server;
    std::string answer;
    std::mutex mutex;
    std::string body;
    httplib::Headers headers;
    uint16_t port = 0;
    std::thread thread;
};

// Accepts one connection and closes it without a word.
class DroppingService {
public:
    DroppingService() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so the system picks a free one on bind, and
        // getsockname reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t length = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
        // Listening starts before the thread does, so a client that connects early waits in the
        // queue until accept runs.
        listen(listener, 1);
        thread = std::thread([this] {
            int peer = accept(listener, nullptr, nullptr);
            if (peer >= 0) close(peer);
        });
    }
    ~DroppingService() {
        // Wakes the thread if it still waits in accept because nobody connected; close alone need
        // not do that, and the join would hang.
        shutdown(listener, SHUT_RDWR);
        close(listener);
        thread.join();
    }
    int listener = -1;
    uint16_t port = 0;
    std::thread thread;
};

TEST(LoginCertificate, TheRequestIsTheCompactRecordWithItsTwoHeaders) {
    FakeService service(
        R"({"ErrorCode":0,"ServerInfos":[{"name":"A","IP":"127.0.0.1","Port":"7777","Freq":3}],"PlatformUserID":"u"})");
    LoginCertificate request("127.0.0.1", service.port, "code-1");
    const LoginCertificate::Result result = Await(request);
    std::lock_guard lock(service.mutex);
    // Compares the exact text, so field order and the absence of spaces are part of what is
    // tested.
    EXPECT_EQ(service.body, R"({"DevMode":false,"PlatformToken":"code-1"})");
    EXPECT_EQ(service.headers.count("Content-Type"), 1u);
    EXPECT_EQ(service.headers.find("Content-Type")->second, "application/json");
    // A count of 1 also rules out a header that was sent twice.
    EXPECT_EQ(service.headers.count("Content-Length"), 1u);
    EXPECT_EQ(service.headers.find("Content-Length")->second, std::to_string(service.body.size()));
    ASSERT_EQ(result.outcome, LoginCertificate::Outcome::Ok);
    ASSERT_EQ(result.info.ServerInfos->size(), 1u);
    EXPECT_EQ(result.info.ServerInfos->front().Port, "7777");
    EXPECT_EQ(result.info.ServerInfos->front().Freq, 3);
    EXPECT_EQ(result.info.PlatformUserID, "u");
}

TEST(LoginCertificate, EachAnswerHasItsOutcome) {
    // A refusal keeps the service's own error code. Error code 0 with an empty list is still no
    // success, and valid JSON that is not an object counts as no answer, just like HTML.
    const std::vector<std::tuple<const char*, std::string, LoginCertificate::Outcome, int32_t>> cases = {
        {"refused with 7", R"({"ErrorCode":7,"ServerInfos":null,"PlatformUserID":""})",
         LoginCertificate::Outcome::Refused, 7},
        {"an empty list", R"({"ErrorCode":0,"ServerInfos":[],"PlatformUserID":"u"})",
         LoginCertificate::Outcome::NoServers, 0},
        {"an array", "[1,2]", LoginCertificate::Outcome::NoAnswer, 0},
        {"no JSON at all", "<html>busy</html>", LoginCertificate::Outcome::NoAnswer, 0},
        {"a JSON text", R"("ok")", LoginCertificate::Outcome::NoAnswer, 0},
    };
    for (const auto& [name, answer, outcome, code] : cases) {
        SCOPED_TRACE(name);
        FakeService service(answer);
        LoginCertificate request("127.0.0.1", service.port, "code");
        const LoginCertificate::Result result = Await(request);
        EXPECT_EQ(result.outcome, outcome);
        EXPECT_EQ(result.info.ErrorCode, code);
    }
    // Closing the connection without a reply has to be told apart from a reply that cannot be
    // read, hence TransportError and not NoAnswer.
    DroppingService dropping;
    LoginCertificate dropped("127.0.0.1", dropping.port, "code");
    EXPECT_EQ(Await(dropped).outcome, LoginCertificate::Outcome::TransportError);
}

TEST(LoginCertStandIn, AnswersLocalCodesAndRefusesTheRest) {
    LoginCertStandIn::Settings settings;
    settings.port = 0;
    settings.servers = {{"One", "127.0.0.1", "7001", 1}, {"Two", "127.0.0.1", "7002", 5}};
    LoginCertStandIn standIn(settings);
    standIn.Start();
    {
        LoginCertificate request("127.0.0.1", standIn.Port(), engine::platform::LocalSignInProvider::CodeFor("p-7"));
        const LoginCertificate::Result result = Await(request);
        ASSERT_EQ(result.outcome, LoginCertificate::Outcome::Ok);
        EXPECT_EQ(result.info.PlatformUserID, "p-7");
        ASSERT_EQ(result.info.ServerInfos->size(), 2u);
        EXPECT_EQ(result.info.ServerInfos->back().name, "Two");
        EXPECT_EQ(result.info.ServerInfos->back().Freq, 5);
    }
    // These are well-formed requests with codes that yield no user id, so the outcome is Refused
    // with UnknownCode.
    for (const char* code : {"not-local", "local.4", "local.zz"}) {
        LoginCertificate request("127.0.0.1", standIn.Port(), code);
        const LoginCertificate::Result result = Await(request);
        EXPECT_EQ(result.outcome, LoginCertificate::Outcome::Refused) << code;
        EXPECT_EQ(result.info.ErrorCode, LoginCertStandIn::UnknownCode);
        // A missing list and an empty one are both accepted here; what matters is that a refusal
        // names no server.
        EXPECT_FALSE(result.info.ServerInfos && !result.info.ServerInfos->empty());
    }
    // LoginCertificate builds a proper request itself, so bad bodies need a plain HTTP client. The
    // last one has the right field names with values of the wrong type.
    httplib::Client raw("127.0.0.1", standIn.Port());
    for (const char* body : {"{}", "garbage", R"({"DevMode":"no","PlatformToken":1})"}) {
        auto answer = raw.Post("/MMO/LoginCertAsync", body, "application/json");
        ASSERT_TRUE(answer) << body;
        EXPECT_EQ(answer->status, 400);
        auto info = NetLoginInfo::FromJson(answer->body);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->ErrorCode, LoginCertStandIn::BadRequest);
        EXPECT_FALSE(info->ServerInfos);
    }
}

TEST(LoginCertStandIn, RefusesToBindAnAddressThatIsNotLoopback) {
    // The two wildcard addresses and the private one parse but are not loopback; the host name
    // does not parse at all. Start throws before it creates a server, so no port is opened.
    for (const char* address : {"0.0.0.0", "192.168.1.20", "::", "example.com"}) {
        LoginCertStandIn::Settings settings;
        settings.bindAddress = address;
        settings.port = 0;
        LoginCertStandIn standIn(settings);
        EXPECT_THROW(standIn.Start(), std::invalid_argument) << address;
    }
    EXPECT_TRUE(LoginCertStandIn::IsLoopback("127.0.0.1"));
    EXPECT_TRUE(LoginCertStandIn::IsLoopback("::1"));
}

TEST(LoginCertStandIn, ASignInRunLogsNeitherTheCodeNorTheId) {
    engine::LogCapture log;
    LoginCertStandIn::Settings settings;
    settings.port = 0;
    LoginCertStandIn standIn(settings);
    standIn.Start();
    engine::platform::LocalSignInProvider provider("secret-player-1234");
    provider.Authenticate([](bool) {});
    LoginCertificate request("127.0.0.1", standIn.Port(), provider.ServerAuthCode());
    // Shows that the id really made the trip; otherwise a log without it would prove nothing.
    EXPECT_EQ(Await(request).info.PlatformUserID, "secret-player-1234");
    // The refused path has to run too, since it could log something of its own.
    LoginCertificate unknown("127.0.0.1", standIn.Port(), "not-a-code");
    Await(unknown);
    for (const engine::LogEntry& entry : log.Entries()) {
        // Searches for the first part of the id only, so that a shortened id in the log is found
        // as well.
        EXPECT_EQ(entry.text.find("secret-player"), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(provider.ServerAuthCode()), std::string::npos) << entry.text;
    }
}

}  // namespace
