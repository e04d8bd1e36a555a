#pragma once

#include <cstdint>

namespace engine {
class Settings;
}

// The server settings of the actors' checks of what clients report. The
// network manager fills them from its settings when they land; until then
// the defaults hold.
struct ActorSettings {
    // Slack on the player's speed for the steps a client reports.
    float moveSlack = 1.25f;
    // Distance a report may lie beyond what its speed allows.
    float reachTolerance = 1.0f;
    // Experience one class-ability level costs.
    int64_t abilityExperienceCost = 20000000;
    // Skill-advance points of its kind that one class-ability level grants.
    int32_t skillPointsPerAbility = 1;

    // Declares the settings with the defaults above.
    static void Declare(engine::Settings& settings);
    // Throws engine::SettingsError naming a setting that is not finite or
    // below its least value.
    static ActorSettings From(const engine::Settings& settings);
};
