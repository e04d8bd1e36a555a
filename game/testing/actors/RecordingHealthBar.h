#pragma once

#include <utility>
#include <vector>

#include "game/client/services/HealthPointProgressBar.h"

// Keeps every (current, max) the bar was given, in order.
class RecordingHealthBar : public HealthPointProgressBar {
public:
    std::vector<std::pair<int, int>> values;
    void SetHealthPoint(int current, int max) override { values.emplace_back(current, max); }
};
