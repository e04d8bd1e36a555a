/*
 * Draws a sprite or plain rectangle in the widget's area and reports the sprite's size to layout.
 * The sprite is looked up by its path on first use and then kept, so Draw and LayoutSizes both
 * call Sprite() before reading the member. Simple and sliced images go to SpriteMesh, while filled
 * ones are cut into triangles in a unit square with y up, then mapped to pixels and texture
 * coordinates.
 */
#include "engine/ui/Image.h"

#include "engine/core/FieldTable.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiJson.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine::ui {
namespace {

// Where the square's edge lies from its centre in a direction (degrees).
Vector2 EdgePoint(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    Vector2 d{std::cos(r), std::sin(r)};
    // Dividing by the larger component stretches the direction to the square's edge: at 45 degrees
    // t is about 0.707, which gives the corner {1, 1}.
    float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vector2{0.5f, 0.5f} + d * t;
}

void Quad(std::vector<Vector2>& out, Vector2 min, Vector2 max) {
    out.insert(out.end(), {min, {max.x, min.y}, max, min, max, {min.x, max.y}});
}

}  // namespace

void Image::DeclareFields(FieldTable& f) {
    Graphic::DeclareFields(f);
    f.Custom<Image>(
        "sprite",
        [](Image& i, const nlohmann::json& j) {
            if (!j.is_null() && !j.is_string())
                throw std::invalid_argument("a sprite must be a reference \"Sheet/Path#frame\" or null, not " +
                                            j.dump());
            i.SetSpritePath(j.is_null() ? std::string() : j.get<std::string>());
        },
        [](const Image& i) { return i.spritePath.empty() ? nlohmann::json(nullptr) : nlohmann::json(i.spritePath); });
    f.Field("type", &Image::type);
    f.Field("fillMethod", &Image::fillMethod);
    f.Field("fillOrigin", &Image::fillOrigin);
    f.Custom<Image>(
        "fillAmount", [](Image& i, const nlohmann::json& j) { i.SetFillAmount(j.get<float>()); },
        [](const Image& i) { return nlohmann::json(i.fillAmount); });
    f.Field("fillClockwise", &Image::fillClockwise);
}

const std::shared_ptr<const render::Sprite>& Image::Sprite() {
    // A lookup that finds nothing leaves sprite null, so the next call tries again.
    if (!sprite && !spritePath.empty()) {
        UiSystem* ui = UiSystem::Of(GetScene());
        if (render::SpriteLibrary* library = ui ? ui->Sprites() : nullptr) sprite = library->Get(spritePath);
    }
    return sprite;
}

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

float Image::UnitsPerSpritePixel() const {
    // A sprite with twice the reference density yields 0.5; without a usable density, one pixel is
    // one unit.
    return sprite && sprite->pixelsPerUnit > 0 ? kReferencePixelsPerUnit / sprite->pixelsPerUnit : 1.0f;
}

std::vector<Vector2> Image::FillTriangles(FillMethod method, int origin, float amount, bool clockwise) {
    std::vector<Vector2> out;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return out;
    if (method == FillMethod::Horizontal) {
        if (origin == 1)
            Quad(out, {1 - amount, 0}, {1, 1});
        else
            Quad(out, {0, 0}, {amount, 1});
        return out;
    }
    if (method == FillMethod::Vertical) {
        if (origin == 1)
            Quad(out, {0, 1 - amount}, {1, 1});
        else
            Quad(out, {0, 0}, {1, amount});
        return out;
    }
    // Indexed by origin, counterclockwise from the right: 0 starts at the bottom, 1 right, 2 top,
    // 3 left.
    static const float kStart[] = {270.0f, 0.0f, 90.0f, 180.0f};
    float start = kStart[std::clamp(origin, 0, 3)];
    float sweep = 360.0f * amount;
    float dir = clockwise ? -1.0f : 1.0f;
    // Boundary points in sweep order: the start, the corners passed, the end.
    std::vector<Vector2> rim = {EdgePoint(start)};
    // Corners lie every 90 degrees from 45; walk from the start in the sweep's direction.
    float firstCorner;
    if (clockwise) {
        firstCorner = std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
        // The first corner must lie strictly past the start, or the rim would hold a point twice.
        if (firstCorner >= start) firstCorner -= 90.0f;
    } else {
        firstCorner = std::ceil((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
        if (firstCorner <= start) firstCorner += 90.0f;
    }
    // From the top (90) clockwise with amount 0.25 the sweep is 90: corner 45 is passed, -45 is
    // not. The rim is 90, 45, 0, which makes two triangles.
    for (float c = firstCorner; std::abs(c - start) < sweep; c += dir * 90.0f) rim.push_back(EdgePoint(c));
    rim.push_back(EdgePoint(start + dir * sweep));
    Vector2 centre{0.5f, 0.5f};
    for (size_t i = 0; i + 1 < rim.size(); ++i) out.insert(out.end(), {centre, rim[i], rim[i + 1]});
    return out;
}

void Image::Draw(DrawContext& ctx) {
    Sprite();
    render::Color c = DrawnColor(ctx);
    render::RectF px = ctx.ToPixels(Rect().ScreenRect());
    if (px.w <= 0 || px.h <= 0) return;
    // After this branch a missing sprite implies Filled, so the Simple and Sliced branches may
    // dereference it.
    if (!sprite && type != ImageType::Filled) {
        ctx.renderer.FillRect(px, c);
        return;
    }
    if (type == ImageType::Simple || (type == ImageType::Sliced && sprite->border.IsZero())) {
        render::SpriteMesh::DrawInRect(ctx.renderer, *sprite, render::SpriteDrawMode::Simple, px, c);
        return;
    }
    if (type == ImageType::Sliced) {
        render::SpriteMesh::DrawInRect(ctx.renderer, *sprite, render::SpriteDrawMode::Sliced, px, c,
                                       ctx.scale * UnitsPerSpritePixel());
        return;
    }
    std::vector<Vector2> tris = FillTriangles(fillMethod, fillOrigin, fillAmount, fillClockwise);
    if (tris.empty()) return;
    // A placeholder is drawn untextured and tinted magenta; a filled image without a sprite is
    // also untextured but keeps its colour.
    const render::Texture* texture = sprite && !sprite->placeholder ? sprite->texture.get() : nullptr;
    if (sprite && sprite->placeholder) c = c * render::Color::Magenta();
    std::vector<render::Vertex> vertices;
    vertices.reserve(tris.size());
    for (Vector2 p : tris) {
        render::Vertex v;
        // The fill has y up and pixels have y down, hence 1 - p.y here and in v.
        v.position = {px.x + p.x * px.w, px.y + (1 - p.y) * px.h};
        if (texture) {
            const render::RectF& r = sprite->rect;
            // Maps into the sprite's own part of the texture, so a half fill shows half the
            // sprite, not a squeezed whole.
            v.u = (r.x + p.x * r.w) / static_cast<float>(texture->Width());
            v.v = (r.y + (1 - p.y) * r.h) / static_cast<float>(texture->Height());
        }
        vertices.push_back(v);
    }
    ctx.renderer.DrawGeometry(texture, vertices, {}, c);
}

AxisSizes Image::LayoutSizes(int axis) {
    // Loading comes first because UnitsPerSpritePixel reads the member and would fall back to 1.
    if (!Sprite()) return {0, 0, -1};
    float units = UnitsPerSpritePixel();
    if (type == ImageType::Sliced) {
        const render::SpriteBorder& b = sprite->border;
        // Only the borders count for a sliced image, since its middle stretches: 8 and 8 at 0.5
        // units per pixel give 8.
        float s = (axis == 0 ? b.left + b.right : b.bottom + b.top) * units;
        return {s, s, -1};
    }
    return {0, (axis == 0 ? sprite->rect.w : sprite->rect.h) * units, -1};
}

}  // namespace engine::ui
