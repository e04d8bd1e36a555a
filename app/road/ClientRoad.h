#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/LocalSignInProvider.h"

class LoginCertificate;
class NetworkManagerMMO;

// The client's way into the world, shared by the host and the bot: local
// sign-in, the login-certificate stand-in, the connection to the first server
// of its answer, then the account's first character, or a new one of the
// first class when it has none. Stepped each frame; every step has its own
// time bound, and a failed step names itself and why.
class ClientRoad : public engine::Component {
public:
    enum class Step { SignIn, StandIn, Connect, CreateCharacter, EnterWorld, InWorld, Failed };

    struct Options {
        std::string userId;
        std::string standInHost = "127.0.0.1";
        uint16_t standInPort = 8680;
        // The name of a character created for an account without one.
        std::string characterName;
        int32_t classIndex = 0;
        // Seconds each step may take.
        double stepSeconds = 20;
    };

    Options options;
    // The manager whose client walks the road; the scene's when not set.
    NetworkManagerMMO* manager = nullptr;
    // Connects the manager once the stand-in named the server (its address
    // and port are set then); a client by default, a host starts its own.
    std::function<void(NetworkManagerMMO&)> connect;

    ClientRoad();
    ~ClientRoad() override;

    Step step() const { return step_; }
    // "<step>: <why>" once a step failed.
    const std::string& failure() const { return failure_; }
    // Whether this road created the character it entered with.
    bool created() const { return created_; }
    static const char* StepName(Step step);

protected:
    void Tick() override;

private:
    void Enter(Step next);
    void Fail(const std::string& why);
    NetworkManagerMMO& Manager();

    Step step_ = Step::SignIn;
    double stepStart_ = -1;
    bool created_ = false;
    std::string failure_;
    engine::platform::LocalSignInProvider provider_;
    std::unique_ptr<LoginCertificate> certificate_;
};
