#include "game/actors/ActorSettings.h"

#include <cmath>
#include <string>

#include "engine/core/Settings.h"

namespace {

float AtLeast(const engine::Settings& settings, const char* name, double least) {
    double value = settings.GetDouble(name);
    if (!std::isfinite(value) || value < least)
        throw engine::SettingsError(std::string(name) + " must be a number of at least " + std::to_string(least));
    return static_cast<float>(value);
}

}  // namespace

void ActorSettings::Declare(engine::Settings& settings) {
    const ActorSettings defaults;
    settings.Declare("moveSlack", double{defaults.moveSlack},
                     "slack on the player's speed for the steps its client reports");
    settings.Declare("reachTolerance", double{defaults.reachTolerance},
                     "units a client's report may lie beyond its range or step");
}

ActorSettings ActorSettings::From(const engine::Settings& settings) {
    ActorSettings result;
    result.moveSlack = AtLeast(settings, "moveSlack", 0.0);
    result.reachTolerance = AtLeast(settings, "reachTolerance", 0.0);
    return result;
}
