#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Geometry.h"
#include "engine/render/SortingLayer.h"

namespace engine {
class FieldTable;
}

namespace engine::render {

class Graphics;

// What a camera hands each drawable: the drawing context and its world ->
// target pixel map.
struct DrawContext {
    Graphics& graphics;
    Affine2 worldToPixels;
};

// Base of the components that draw into the world (sprites, world text).
// Cameras draw them by sorting layer, then order, then creation. Subclasses
// overriding OnCreate must call this one: it registers with the scene's
// RenderWorld (nothing happens in a scene without one, as on a server).
class Drawable : public Component {
public:
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;

    // Authored: "sortingLayer" (name or number; an unknown name is an error,
    // unlike SetSortingLayerName) and "sortingOrder".
    static void DeclareFields(FieldTable& fields);

    void SetSortingLayerName(std::string_view name) { sortingLayer = SortingLayerFromName(name); }
    std::string_view SortingLayerName() const { return render::SortingLayerName(sortingLayer); }

    virtual void Draw(DrawContext& context) = 0;

    // The object's world matrix on the x-y plane (a y turn of 180 mirrors).
    Affine2 WorldMatrix2D() const;

protected:
    void OnCreate() override;
};

}  // namespace engine::render
