/*
 * Shows one frame from its own sprite list on a separate renderer, and does nothing while that
 * renderer is unset.
 */
#include "game/client/ClientSubAnimation.h"

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "game/client/SpritesField.h"

void ClientSubAnimation::DeclareFields(engine::FieldTable& fields) {
    fields.Field("renderer", &ClientSubAnimation::renderer);
    SpritesField<SubAnimation>(fields, "spritesToAnimate", &SubAnimation::spritesToAnimate);
}

void ClientSubAnimation::ChangeSprite(int spriteIndex) {
    engine::render::SpriteRenderer* shown = renderer.Get();
    if (!shown) return;
    const bool inside =
        spritesToAnimate && spriteIndex >= 0 && static_cast<size_t>(spriteIndex) < spritesToAnimate->sprites.size();
    // The old sprite is dropped together with its path. An index outside the list, or no list at
    // all, leaves both empty.
    shown->sprite = nullptr;
    shown->spritePath = inside ? spritesToAnimate->sprites[static_cast<size_t>(spriteIndex)] : std::string();
}

void ClientSubAnimation::SetAlpha(float alpha) {
    if (engine::render::SpriteRenderer* shown = renderer.Get()) shown->color = {1.0f, 1.0f, 1.0f, alpha};
}
