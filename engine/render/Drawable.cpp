/*
 * Gives drawables their authored sorting fields, their registration for drawing and a flat version
 * of their world matrix.
 */
#include "engine/render/Drawable.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderJson.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

void Drawable::DeclareFields(FieldTable& fields) {
    fields.Field("sortingLayer", &Drawable::sortingLayer);
    fields.Field("sortingOrder", &Drawable::sortingOrder);
}

Affine2 Drawable::WorldMatrix2D() const {
    Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    // Takes the x and y axes column by column, then the translation, and drops z. A y turn of 180
    // makes m[0][0] negative, hence the mirroring.
    return {m.m[0][0], m.m[1][0], m.m[0][1], m.m[1][1], m.m[0][3], m.m[1][3]};
}

void Drawable::OnCreate() {
    if (RenderWorld* world = GetScene().FindService<RenderWorld>()) world->Register(*this);
}

}  // namespace engine::render
