#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine::render {
class Camera;
class Texture;
}  // namespace engine::render

namespace engine::ui {

// A whole texture in the widget's rectangle: what a camera rendered into its
// target (the minimap), or any texture. Nothing is drawn while there is none.
class RawImage : public Graphic {
public:
    static void DeclareFields(FieldTable& fields);

    void SetTexture(std::shared_ptr<const render::Texture> t) { texture = std::move(t); }
    // Shows the camera's target texture, which the camera makes at its first frame.
    void SetCamera(render::Camera* camera);
    const render::Texture* Texture() const;

    void Draw(DrawContext& context) override;

private:
    std::shared_ptr<const render::Texture> texture;
    Handle<render::Camera> source;
};

}  // namespace engine::ui
