/*
 * Serves one HTTP route that turns a login-certificate request into a user id and the configured
 * server list. Start checks the address, binds and hands the server to a thread; that thread's
 * handler passes each body to AnswerFor, which only reads the settings. Stop undoes this and also
 * runs from the destructor.
 */
#include "tools/certstandin/LoginCertStandIn.h"

#include <arpa/inet.h>

#include <httplib.h>

#include <stdexcept>

#include "engine/platform/LocalSignInProvider.h"

LoginCertStandIn::LoginCertStandIn(Settings s) : settings(std::move(s)) {}

LoginCertStandIn::~LoginCertStandIn() { Stop(); }

bool LoginCertStandIn::IsLoopback(const std::string& address) {
    if (address == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

LoginCertStandIn::Answer LoginCertStandIn::AnswerFor(const std::string& body) const {
    Answer answer;
    std::optional<LoginCertAsync> request = LoginCertAsync::FromJson(body);
    if (!request) {
        answer.status = 400;
        answer.info.ErrorCode = BadRequest;
        return answer;
    }
    std::optional<std::string> userId = engine::platform::LocalSignInProvider::UserIdOf(request->PlatformToken);
    if (!userId) {
        // The status stays 200: the request was well formed, and the refusal is told by ErrorCode
        // alone.
        answer.info.ErrorCode = UnknownCode;
        return answer;
    }
    answer.info.PlatformUserID = *userId;
    answer.info.ServerInfos = settings.servers;
    return answer;
}

void LoginCertStandIn::Start() {
    if (!IsLoopback(settings.bindAddress))
        throw std::invalid_argument("the login-certificate stand-in binds loopback addresses only, not " +
                                    settings.bindAddress);
    server = std::make_unique<httplib::Server>();
    server->Post("/MMO/LoginCertAsync", [this](const httplib::Request& request, httplib::Response& response) {
        const Answer answer = AnswerFor(request.body);
        response.status = answer.status;
        response.set_content(answer.info.ToJson(), "application/json");
    });
    // Binding happens before the thread starts, so failures reach the caller and Port() is right
    // once Start returns.
    if (settings.port == 0) {
        const int bound = server->bind_to_any_port(settings.bindAddress);
        if (bound <= 0) throw std::runtime_error("the login-certificate stand-in could not bind a port");
        port = static_cast<uint16_t>(bound);
    } else {
        if (!server->bind_to_port(settings.bindAddress, settings.port))
            throw std::runtime_error("the login-certificate stand-in could not bind port " +
                                     std::to_string(settings.port));
        port = settings.port;
    }
    serving = std::thread([this] { server->listen_after_bind(); });
}

void LoginCertStandIn::Stop() {
    // The order matters: stop makes the listening call return, join waits for that, and only then
    // may the server be destroyed.
    if (server) server->stop();
    if (serving.joinable()) serving.join();
    server.reset();
}
