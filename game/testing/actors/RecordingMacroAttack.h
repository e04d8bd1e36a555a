/*
 * Starting a challenge only raises a counter; the base start is not run.
 */
#pragma once

#include "game/client/services/UIPlayerMacroAttack.h"

// Counts the challenges started.
class RecordingMacroAttack : public UIPlayerMacroAttack {
public:
    int started = 0;
    void StartMacroAttack() override { ++started; }
};
