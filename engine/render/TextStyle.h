#pragma once

#include <cstddef>

#include "engine/render/Color.h"
#include "engine/render/RichText.h"

namespace engine::render {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// How a label looks and is laid out. Sizes are in layout units (text pixels
// for screen text; world text uses 100 of them per world unit).
struct TextStyle {
    int fontSize = 14;
    FontStyle style = FontStyle::Normal;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    // Wrap lines at the box width (ignored when the box has no width).
    bool wrap = true;
    // Largest size from bestFitMin..bestFitMax at which the text fits the box.
    bool bestFit = false;
    int bestFitMin = 10;
    int bestFitMax = 40;
    float lineSpacing = 1.0f;
    // Bytes [underlineBegin, underlineEnd) of the text are underlined (an
    // IME's uncommitted composition); plain text only.
    size_t underlineBegin = 0;
    size_t underlineEnd = 0;
};

}  // namespace engine::render
