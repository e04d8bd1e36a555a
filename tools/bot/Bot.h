#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"

class BotPopup;
class ClientRoad;
class Monster;
class NetworkManagerMMO;
class Player;

// A headless player of the real client: after the client's road into the
// world it walks to a point, targets the nearest monster, attacks it with
// its first skill until it dies, and leaves. Every step has its own time
// bound; the summary names the step that failed and why.
class Bot : public engine::Component {
public:
    enum class Step { Road, Walk, Target, Attack, Exit, Stay, Done, Failed };

    struct Options {
        engine::Vector2 walkTo;
        // Seconds each step may take; the attack has its own.
        double stepSeconds = 20;
        double attackSeconds = 60;
        // Seconds between two skill commands.
        double attackInterval = 0.5;
        // After the walk it stays in the world, unbounded, until it is ended from outside.
        bool stay = false;
    };

    Options options;
    ClientRoad* road = nullptr;
    NetworkManagerMMO* manager = nullptr;
    // Where the server's messages show; a failed road step adds the last one.
    BotPopup* popup = nullptr;

    Step step() const { return step_; }
    bool Finished() const { return step_ == Step::Done || step_ == Step::Failed; }
    // One line of JSON: the user, the character, where it entered the world
    // and where it left it after its fight, each step with its outcome and
    // seconds, the other players it observed, and the failure if any.
    std::string Summary(const std::string& user) const;
    static const char* StepName(Step step);

protected:
    void Tick() override;

private:
    struct Record {
        std::string name;
        bool ok = false;
        double seconds = 0;
    };
    void Enter(Step next, double now);
    void Fail(const std::string& why, double now);
    Player* LocalPlayer() const;
    Monster* NearestMonster(const Player& player) const;
    Monster* Target() const;
    void Observe(const Player& local);

    Step step_ = Step::Road;
    double stepStart_ = -1;
    double lastCommand_ = -1e9;
    double arrivedAt_ = -1;
    // The monster it fights; a copy that left its sight is gone.
    engine::Handle<engine::GameObject> target_;
    // Where its player entered the world, and where it stood when its fight ended.
    std::optional<engine::Vector2> enteredAt_;
    std::optional<engine::Vector2> leftAt_;
    std::string character_;
    std::string failure_;
    std::vector<Record> records_;
    std::set<std::string> seen_;
};
