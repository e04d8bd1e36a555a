/*
 * Declares the actors' settings and reads them back with range checks. Declare registers each name
 * with its default, and From looks up the same names, so the two lists must stay in step. A value
 * out of range throws SettingsError before any result is returned.
 */
#include "game/actors/ActorSettings.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Settings.h"

namespace {

float AtLeast(const engine::Settings& settings, const char* name, double least) {
    double value = settings.GetDouble(name);
    // The finite test is needed because NaN < least is false, so NaN would otherwise pass.
    if (!std::isfinite(value) || value < least)
        throw engine::SettingsError(std::string(name) + " must be a number of at least " + std::to_string(least));
    return static_cast<float>(value);
}

// Both bounds are inclusive.
int64_t IntAtLeast(const engine::Settings& settings, const char* name, int64_t least, int64_t most) {
    int64_t value = settings.GetInt(name);
    if (value < least || value > most)
        throw engine::SettingsError(std::string(name) + " must be a whole number from " + std::to_string(least) +
                                    " to " + std::to_string(most));
    return value;
}

}  // namespace

void ActorSettings::Declare(engine::Settings& settings) {
    // Defaults are read from a fresh ActorSettings, so the member initialisers in the header stay
    // their single source.
    const ActorSettings defaults;
    settings.Declare("moveSlack", double{defaults.moveSlack},
                     "slack on the player's speed for the steps its client reports");
    settings.Declare("reachTolerance", double{defaults.reachTolerance},
                     "units a client's report may lie beyond its range or step");
    settings.Declare("abilityExperienceCost", int64_t{defaults.abilityExperienceCost},
                     "experience one class-ability level costs");
    settings.Declare("skillPointsPerAbility", int64_t{defaults.skillPointsPerAbility},
                     "skill-advance points of its kind one class-ability level grants");
}

ActorSettings ActorSettings::From(const engine::Settings& settings) {
    ActorSettings result;
    result.moveSlack = AtLeast(settings, "moveSlack", 0.0);
    result.reachTolerance = AtLeast(settings, "reachTolerance", 0.0);
    result.abilityExperienceCost = IntAtLeast(settings, "abilityExperienceCost", 0, INT64_MAX);
    // The upper bound of INT32_MAX makes the narrowing cast lossless; 2147483648 throws instead of
    // wrapping.
    result.skillPointsPerAbility = static_cast<int32_t>(IntAtLeast(settings, "skillPointsPerAbility", 1, INT32_MAX));
    return result;
}
