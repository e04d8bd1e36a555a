/*
 * Posts a platform token as JSON and sorts the reply into one outcome. The constructor builds the
 * request, Poll gives nothing until the post has a result, and Read then classifies it.
 */
#include "game/login/LoginCertificate.h"

#include "engine/core/Log.h"

LoginCertificate::LoginCertificate(const std::string& host, uint16_t port, const std::string& platformToken)
    : post(std::make_unique<engine::platform::JsonPost>(host, port, Path,
                                                        LoginCertAsync{false, platformToken}.ToJson())) {}

std::optional<LoginCertificate::Result> LoginCertificate::Poll() {
    std::optional<engine::platform::JsonPost::Result> answer = post->Poll();
    if (!answer) return std::nullopt;
    return Read(*answer);
}

// The checks go from transport to content, and info keeps its defaults when the transport or the
// parse fails.
LoginCertificate::Result LoginCertificate::Read(const engine::platform::JsonPost::Result& answer) {
    Result result;
    if (!answer.ok) {
        engine::Log::Error("WWW Error");
        engine::Log::Error(answer.error);
        result.outcome = Outcome::TransportError;
        return result;
    }
    std::optional<NetLoginInfo> info = NetLoginInfo::FromJson(answer.body);
    if (!info) {
        engine::Log::Error("netLoginInfo  == null");
        result.outcome = Outcome::NoAnswer;
        return result;
    }
    result.info = std::move(*info);
    // Tested before the server list, so a refusal that carries no servers is still Refused. A
    // missing ErrorCode reads as 0, so the body {} ends as NoServers.
    if (result.info.ErrorCode != 0) {
        result.outcome = Outcome::Refused;
    } else if (!result.info.ServerInfos || result.info.ServerInfos->empty()) {
        engine::Log::Error("netLoginInfo.ServerInfos == null");
        result.outcome = Outcome::NoServers;
    } else {
        result.outcome = Outcome::Ok;
    }
    return result;
}
