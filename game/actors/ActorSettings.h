#pragma once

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

    // Declares moveSlack and reachTolerance with the defaults above.
    static void Declare(engine::Settings& settings);
    // Throws engine::SettingsError naming a setting that is not finite or
    // below its least value.
    static ActorSettings From(const engine::Settings& settings);
};
