#pragma once

#include <vector>

namespace engine {
class Component;
}

namespace engine::ui {

class Canvas;
class ScrollRect;

// The enabled canvases and scroll views of a scene, each in creation order.
// They add and remove themselves as they are enabled and disabled (which
// activation, deactivation and destruction do too), so a frame need not
// search the whole scene for them.
class CanvasRegistry {
public:
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Add(ScrollRect& view);
    void Remove(ScrollRect& view);

    const std::vector<Canvas*>& Canvases() const { return canvases; }
    // By sorting order, equal orders in creation order: the order of drawing.
    std::vector<Canvas*> InDrawingOrder() const;
    const std::vector<ScrollRect*>& ScrollViews() const { return views; }

private:
    std::vector<Canvas*> canvases;
    std::vector<ScrollRect*> views;
};

}  // namespace engine::ui
