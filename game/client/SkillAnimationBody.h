#pragma once

#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/client/SkillAnimationFrames.h"

// A kind of skill animation (the plain one, the one placed on an actor) run
// by the shared frames.
template <class Kind>
class SkillAnimationBody : public Kind {
public:
    engine::Handle<engine::render::SpriteRenderer> SpriteRender;

    static void DeclareFields(engine::FieldTable& fields) {
        SkillAnimationFrames::DeclareFields(fields);
        fields.Field("SpriteRender", &SkillAnimationBody::SpriteRender);
    }

    void SetDestroyTime(float destroyTime) override { frames.SetDestroyTime(*this, destroyTime); }
    const SkillAnimationFrames& Frames() const { return frames; }

protected:
    void OnCreate() override { frames.Begin(*this, SpriteRender); }
    void Tick() override { frames.Step(*this, this->GetTime().DeltaTime()); }

private:
    SkillAnimationFrames frames;
};
