/*
 * Maps the "type" strings held in template files to component classes; a renamed string no longer
 * matches templates written with the old one.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"

namespace engine::render {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<TextLabel>("TextLabel");
    registry.Register<Camera>("Camera");
}

}  // namespace engine::render
