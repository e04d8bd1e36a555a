#pragma once

// What the rest of the game reads of the client's options window: the window
// sets these when it starts (from the preferences "EffectSound" and
// "MoveOption") and when its switches change them.
struct UIOption {
    // Effect sounds are on. False until the window has started.
    inline static bool IsEffectSound = false;
    // Movement option 0, 1 or 2.
    inline static int MoveOption = 0;
};
