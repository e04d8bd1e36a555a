/*
 * Takes a client from sign-in to a player in the world, as a state machine that Tick moves by at
 * most one step per call. The sign-in's code goes to LoginCertificate, whose answer fills the
 * manager's address, port and account before connect is called. The lobby's character list then
 * decides whether a character must be created first. Enter restarts the clock, so each step has
 * its own time limit; Fail is final and nothing is retried.
 */
#include "app/road/ClientRoad.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/login/LoginCertificate.h"
#include "game/login/LoginMessages.h"
#include "game/login/NetworkManagerMMO.h"

namespace {
const char* OutcomeText(LoginCertificate::Outcome outcome) {
    switch (outcome) {
        case LoginCertificate::Outcome::TransportError: return "the stand-in could not be reached";
        case LoginCertificate::Outcome::NoAnswer: return "the stand-in's answer is not a login answer";
        case LoginCertificate::Outcome::Refused: return "the stand-in refused the sign-in";
        case LoginCertificate::Outcome::NoServers: return "the stand-in named no server";
        case LoginCertificate::Outcome::Ok: return "ok";
    }
    return "?";
}
// As the character-selection window's start button: the first character's
// add-player request, then the lobby's previews go.
void EnterWithFirst(NetworkManagerMMO& m) {
    // Both callers have checked that the character list isn't empty, so index 0 exists.
    m.client.AddPlayer(AddPlayerIndex::Bytes(0));
    m.ClearPreviews();
}

}  // namespace

ClientRoad::ClientRoad() {
    connect = [](NetworkManagerMMO& m) { m.StartClient(); };
}

// Defined here because destroying certificate_ needs the complete LoginCertificate type.
ClientRoad::~ClientRoad() = default;

const char* ClientRoad::StepName(Step step) {
    switch (step) {
        case Step::SignIn: return "sign in";
        case Step::StandIn: return "stand-in";
        case Step::Connect: return "connect";
        case Step::CreateCharacter: return "create character";
        case Step::EnterWorld: return "enter world";
        case Step::InWorld: return "in world";
        case Step::Failed: return "failed";
    }
    return "?";
}

NetworkManagerMMO& ClientRoad::Manager() {
    if (!manager) manager = GetScene().FindObjectOfType<NetworkManagerMMO>();
    if (!manager) throw std::logic_error("the client road needs a network manager in its scene");
    return *manager;
}

void ClientRoad::Enter(Step next) {
    engine::Log::Info(std::string("road: ") + StepName(step_) + " done");
    step_ = next;
    stepStart_ = GetTime().UnscaledTime();
}

// The text is built while step_ still names the failing step, as in "connect: disconnected".
void ClientRoad::Fail(const std::string& why) {
    failure_ = std::string(StepName(step_)) + ": " + why;
    engine::Log::Error("road: " + failure_);
    step_ = Step::Failed;
}

void ClientRoad::Tick() {
    if (step_ == Step::InWorld || step_ == Step::Failed) return;
    const double now = GetTime().UnscaledTime();
    // A negative start means no Tick has run yet; time spent loading before the first one isn't
    // counted against the step.
    if (stepStart_ < 0) stepStart_ = now;
    NetworkManagerMMO& m = Manager();
    switch (step_) {
        case Step::SignIn: {
            provider_ = engine::platform::LocalSignInProvider(options.userId);
            bool signedIn = false;
            // The result is read right after the call, so the callback must have run by the time
            // Authenticate returns.
            provider_.Authenticate([&](bool ok) { signedIn = ok; });
            if (!signedIn) return Fail("no user id to sign in with");
            certificate_ = std::make_unique<LoginCertificate>(options.standInHost, options.standInPort,
                                                              provider_.ServerAuthCode());
            return Enter(Step::StandIn);
        }
        case Step::StandIn: {
            std::optional<LoginCertificate::Result> answer = certificate_->Poll();
            // Still pending: break leads to the time check at the end, while a return skips it.
            if (!answer) break;
            if (answer->outcome != LoginCertificate::Outcome::Ok) return Fail(OutcomeText(answer->outcome));
            const LoginServerInfo& first = answer->info.ServerInfos->front();
            // from_chars doesn't throw and leaves -1 for text that is no number; "70000" parses
            // but fails the range check.
            int port = -1;
            std::from_chars(first.Port.data(), first.Port.data() + first.Port.size(), port);
            if (port <= 0 || port > 65535) return Fail("the stand-in named no valid port: " + first.Port);
            m.networkAddress = first.IP;
            m.port = static_cast<uint16_t>(port);
            m.loginAccount = answer->info.PlatformUserID;
            engine::Log::Info("road: server " + first.name + " at " + first.IP + ":" + first.Port);
            // The step changes before connect runs, so the clock covers the connection attempt.
            Enter(Step::Connect);
            connect(m);
            return;
        }
        case Step::Connect:
            if (!m.client.Active()) return Fail("disconnected");
            if (m.state != NetworkState::Lobby || !m.charactersAvailableMsg) break;
            if (m.charactersAvailableMsg->characters->empty()) {
                m.client.Send(CharacterCreateMsg{options.characterName, options.classIndex});
                created_ = true;
                return Enter(Step::CreateCharacter);
            }
            EnterWithFirst(m);
            return Enter(Step::EnterWorld);
        case Step::CreateCharacter:
            if (!m.client.Active()) return Fail("disconnected");
            // The message is known to exist, as Connect waited for it; this step waits for its
            // list to gain the new character.
            if (m.charactersAvailableMsg->characters->empty()) break;
            EnterWithFirst(m);
            return Enter(Step::EnterWorld);
        case Step::EnterWorld:
            if (!m.client.Active()) return Fail("disconnected");
            if (m.client.LocalPlayer()) return Enter(Step::InWorld);
            break;
        default: break;
    }
    // Reached just by steps still waiting. The limit itself is allowed: with 10 seconds, 10.0
    // passes and 10.1 fails.
    if (now - stepStart_ > options.stepSeconds)
        Fail("nothing within " + std::to_string(static_cast<int>(options.stepSeconds)) + " s");
}
