/*
 * Keeps a playing client's connection alive and watches for inactivity and for the loss of its
 * player. Start fills the time into the warning text and schedules the repeating keep-alive and
 * the first warning. Tick then runs each frame, quitting when a player once seen stays away and
 * pushing the timers back on each press. Everything depends on LocalPlayer, which gives null
 * without a manager or a spawned player.
 */
#include "game/login/logoutTools.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "game/actors/Player.h"
#include "game/login/NetworkManagerMMO.h"

// Zero parts are left out: 240 gives "4 minutes " with its trailing space, 90 gives "1 minutes 30
// seconds", and anything under one second gives an empty text.
std::string logoutTools::WarnTimeText(float warnPlayerTime) {
    const int minutes = static_cast<int>(std::floor(warnPlayerTime / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(warnPlayerTime, 60.0f)));
    std::string text;
    if (minutes > 0) text += std::to_string(minutes) + " minutes ";
    if (seconds > 0) text += std::to_string(seconds) + " seconds";
    return text;
}

void logoutTools::Start() {
    if (!manager) manager = GetScene().FindObjectOfType<NetworkManagerMMO>();
    // Case-sensitive: the default text's "{time}" stays as it is.
    const std::string time = WarnTimeText(warnPlayerTime);
    for (size_t at = warnPlayerText.find("{TIME}"); at != std::string::npos; at = warnPlayerText.find("{TIME}", at)) {
        warnPlayerText.replace(at, 6, time);
        // Continues behind the inserted text, so the search moves forward and ends. The 6 above is
        // the length of "{TIME}".
        at += time.size();
    }
    ScheduleRepeating("KeepAliveSend", 10.0, 10.0, [this] { KeepAliveSend(); });
    if (LocalPlayer() && warnPlayer) ScheduleOnce("doWarnInactive", warnPlayerTime, [this] { doWarnInactive(); });
}

Player* logoutTools::LocalPlayer() const {
    if (!manager) return nullptr;
    engine::net::NetworkIdentity* identity = manager->client.LocalPlayer();
    return identity ? identity->GetGameObject().GetComponent<Player>() : nullptr;
}

void logoutTools::KeepAliveSend() {
    if (Player* player = LocalPlayer()) player->CmdKeepAliveReset();
}

void logoutTools::doWarnInactive() {
    // What the warning shows comes with the client's screens; it is prepared here.
    engine::Log::Info(warnPlayerText);
}

void logoutTools::doLogoutInactive() {
    if (LocalPlayer()) engine::Log::Info("Logged out due to inactivity");
}

// Only a press that starts in this frame counts; a held button or resting finger does not.
bool logoutTools::PointerPressed() const {
    if (!input) return false;
    if (input->GetMouseButtonDown(0)) return true;
    for (int i = 0; i < input->TouchCount(); ++i)
        if (input->GetTouch(i).phase == engine::input::TouchPhase::Began) return true;
    return false;
}

void logoutTools::Tick() {
    Player* player = LocalPlayer();
    // Time adds up only after a player has been seen, so waiting at the login never quits, and a
    // player who returns sets the count back to zero.
    if (IsStartGame && !player) {
        _elapseLogoutTime += GetTime().DeltaTime();
        if (_elapseLogoutTime > MAX_LOGOUT_TIME) NetworkManagerMMO::Quit();
    } else {
        _elapseLogoutTime = 0;
    }
    if (!player) return;
    IsStartGame = true;
    if (autoLogoutEnabled && PointerPressed()) {
        if (warnPlayer) {
            // Cancelling first keeps the earlier timer from firing as well: with the defaults, a
            // tap at 100 s moves the warning from 240 s to 340 s.
            Cancel("doWarnInactive");
            ScheduleOnce("doWarnInactive", warnPlayerTime, [this] { doWarnInactive(); });
        }
        Cancel("doLogoutInactive");
        ScheduleOnce("doLogoutInactive", autoLogout, [this] { doLogoutInactive(); });
    }
}
