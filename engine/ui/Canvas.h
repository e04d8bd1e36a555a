#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {
class FieldTable;
}

namespace engine::ui {

class RectTransform;

// The root of a widget tree. Widgets are laid out in a reference layout of
// 1280 x 720 units, scaled uniformly into the largest 16:9 viewport centred
// on the screen. Screen space is in pixels, origin bottom left, y up.
class Canvas : public Component {
public:
    static void DeclareFields(FieldTable& fields);

    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    // Canvases with a higher order draw later and take pointers first.
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }

    // Applies a screen size: the root's scale and placement follow.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    // Screen pixels per layout unit.
    float ScaleFactor() const { return scale; }
    Rect Viewport() const { return viewport; }

    RectTransform& Root() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int sortingOrder = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    float scale = 1.0f;
    Rect viewport;
};

}  // namespace engine::ui
