#pragma once

#include "engine/core/Handle.h"
#include "game/client/services/SubAnimation.h"

namespace engine {
class FieldTable;
}
namespace engine::render {
class SpriteRenderer;
}

// A sprite layer showing its body's frame index from a list of its own.
class ClientSubAnimation : public SubAnimation {
public:
    engine::Handle<engine::render::SpriteRenderer> renderer;

    static void DeclareFields(engine::FieldTable& fields);

    void ChangeSprite(int spriteIndex) override;
    void SetAlpha(float alpha) override;
};
