#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine::input {
class InputState;
}
class NetworkManagerMMO;
class Player;

// The client's keep-alive and exit: sends the keep-alive command every 10 s,
// restarts the inactivity timers on every tap, and quits once the player it
// had in the world has been gone for more than 5 s.
class logoutTools : public engine::Component {
public:
    bool autoLogoutEnabled = true;
    float autoLogout = 300;
    bool warnPlayer = true;
    float warnPlayerTime = 240;
    std::string warnPlayerText = "You have been inactive for \n{time}, \nsoon you will be logged out";
    bool isInCombat = false;
    inline static bool IsStartGame = false;
    static constexpr float MAX_LOGOUT_TIME = 5;
    float _elapseLogoutTime = 0;

    // The manager whose client this is; the scene's when not set.
    NetworkManagerMMO* manager = nullptr;
    // This frame's input, from the client's window; none reads no taps.
    const engine::input::InputState* input = nullptr;

    void resetIsInCombat() { isInCombat = false; }
    void doLogout() {}

    // "{m} minutes {s} seconds" of warnPlayerTime, as the warning shows it.
    static std::string WarnTimeText(float warnPlayerTime);

protected:
    void Start() override;
    void Tick() override;

private:
    Player* LocalPlayer() const;
    void KeepAliveSend();
    void doWarnInactive();
    void doLogoutInactive();
    bool PointerPressed() const;
};
