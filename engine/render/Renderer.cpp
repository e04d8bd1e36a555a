/*
 * Turns coloured and textured shapes into SDL calls and counts the texture work and draws on the
 * way. Fills become quads, and quads become indexed triangles in DrawGeometry, which converts them
 * to SDL vertices in reused buffers. With the software renderer it first reroutes textured quads
 * that SDL would copy wrongly, either to a flipped copy or to a fan of triangles. The current
 * target decides the output size and what ReadPixels returns, and changing it drops the viewport
 * and clip, so those must be set after the target.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/render/RenderError.h"
#include "engine/render/Texture.h"

namespace engine::render {

namespace {

// ToByte limits each channel to 0..255, so an out-of-range tint such as 2.0 or -1.0 ends up as 255
// or 0.
SDL_Color ToSdl(Color c) { return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)}; }

// SDL's software renderer turns two triangles that form an axis-aligned
// rectangle into a plain copy and then ignores mirrored or turned texture
// coordinates. Such a quad is true to its coordinates when u grows with x and
// v with y along its edges.
bool CopiesCorrectly(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    // A horizontal edge may change only u and a vertical one only v, each in the direction of the
    // position. An edge from x = 72 to x = 8 while u goes from 0 to 1 gives a negative product and
    // fails.
    auto edgeOk = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        float dx = q.position.x - p.position.x, dy = q.position.y - p.position.y;
        float du = q.tex_coord.x - p.tex_coord.x, dv = q.tex_coord.y - p.tex_coord.y;
        if (dy == 0.0f) return dv == 0.0f && dx * du >= 0.0f;
        if (dx == 0.0f) return du == 0.0f && dy * dv >= 0.0f;
        return true;  // not axis-aligned: drawn as triangles anyway
    };
    // Two neighbouring edges are enough: they fix both axes of the rectangle.
    return edgeOk(a, b) && edgeOk(b, c);
}

SDL_Rect ToSdlRect(const RectF& r) {
    int x0 = static_cast<int>(std::lround(r.x));
    int y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w));
    int y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

void ApplyFilter(SDL_Texture* t, TextureFilter filter) {
    SDL_SetTextureScaleMode(t, filter == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// Mirrors of an axis-aligned quad (a b c, a c d) as copy flips, when its
// texture runs along its edges (u along x, v along y).
std::optional<SDL_RendererFlip> FlipOf(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                       const SDL_Vertex& d) {
    // Requires a-b to be horizontal. A quad turned by 90 degrees has a vertical a-b edge, so it
    // gets no flip and falls back to triangles.
    bool rectangle = a.position.y == b.position.y && b.position.x == c.position.x && c.position.y == d.position.y &&
                     d.position.x == a.position.x;
    bool straight = a.tex_coord.y == b.tex_coord.y && b.tex_coord.x == c.tex_coord.x &&
                    c.tex_coord.y == d.tex_coord.y && d.tex_coord.x == a.tex_coord.x;
    if (!rectangle || !straight) return std::nullopt;
    int flip = SDL_FLIP_NONE;
    // Opposite signs mean that the texture runs against the screen along this axis. Both tests can
    // hold at once, which gives a half turn made of two mirrors.
    if ((b.position.x - a.position.x) * (b.tex_coord.x - a.tex_coord.x) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((d.position.y - a.position.y) * (d.tex_coord.y - a.tex_coord.y) < 0) flip |= SDL_FLIP_VERTICAL;
    return static_cast<SDL_RendererFlip>(flip);
}

}  // namespace

// The handle is borrowed, so its owner must keep it alive as long as this object. If SDL gives no
// info, software stays false and the size limit falls back to the default below.
Renderer::Renderer(SDL_Renderer* handle) : handle(handle) {
    if (!handle) throw RenderError("Renderer needs an SDL renderer");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(handle, &info) == 0) {
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // The smaller side is taken because a single limit has to hold for both width and height.
        deviceMaxTextureSize = std::min(info.max_texture_width, info.max_texture_height);
    }
    // The software renderer names no limit; keep labels to what phones take.
    if (deviceMaxTextureSize <= 0) deviceMaxTextureSize = kDefaultMaxTextureSize;
    maxTextureSize = deviceMaxTextureSize;
    SDL_SetRenderDrawBlendMode(handle, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() = default;

// Clamps against the device's limit and not the current one, so a later call can raise the limit
// again. On a device limit of 4096, 8192 gives 4096 and 0 gives 1.
void Renderer::LimitTextureSize(int size) { maxTextureSize = std::clamp(size, 1, deviceMaxTextureSize); }

// A target texture answers with its own size; otherwise SDL is asked, and if that fails the result
// is 0.
int Renderer::OutputWidth() const {
    if (target) return target->Width();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(handle, &w, &h);
    return w;
}

int Renderer::OutputHeight() const {
    if (target) return target->Height();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(handle, &w, &h);
    return h;
}

// The surface is only read: the caller still owns it and frees it afterwards.
std::shared_ptr<Texture> Renderer::CreateTexture(SDL_Surface* surface, TextureFilter filter) {
    if (!surface) throw RenderError("CreateTexture without a surface");
    SDL_Texture* t = SDL_CreateTextureFromSurface(handle, surface);
    if (!t) throw RenderError(std::string("SDL_CreateTextureFromSurface: ") + SDL_GetError());
    ++stats.textureCreations;
    ++stats.textureUploads;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ApplyFilter(t, filter);
    return std::make_shared<Texture>(t, surface->w, surface->h, alive);
}

// SDL leaves the contents of a new target undefined, so clear it before drawing from it.
std::shared_ptr<Texture> Renderer::CreateTargetTexture(int width, int height, TextureFilter filter) {
    SDL_Texture* t = SDL_CreateTexture(handle, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) throw RenderError(std::string("SDL_CreateTexture (target): ") + SDL_GetError());
    ++stats.textureCreations;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ApplyFilter(t, filter);
    return std::make_shared<Texture>(t, width, height, alive);
}

const std::shared_ptr<Texture>& Renderer::WhiteTexture() {
    // Built on first use and then shared, so the creation and the upload are counted once.
    if (!white) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) throw RenderError(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        white = CreateTexture(s, TextureFilter::Nearest);
        SDL_FreeSurface(s);
    }
    return white;
}

void Renderer::SetTarget(Texture* newTarget) {
    if (SDL_SetRenderTarget(handle, newTarget ? newTarget->Handle() : nullptr) != 0)
        throw RenderError(std::string("SDL_SetRenderTarget: ") + SDL_GetError());
    // Reached only when SDL has accepted the target, so after a failure target, viewport and clip
    // stay as they were. The pointer is not owned: the texture must live until another target is
    // set, because the output size is read from it.
    target = newTarget;
    SetViewport(std::nullopt);
    SetClip(std::nullopt);
}

void Renderer::SetViewport(std::optional<RectF> viewport) {
    if (viewport) {
        SDL_Rect r = ToSdlRect(*viewport);
        SDL_RenderSetViewport(handle, &r);
    } else {
        SDL_RenderSetViewport(handle, nullptr);
    }
}

// SDL takes the clip relative to the viewport. The unrounded rectangle is kept, so Clip() returns
// exactly what was set.
void Renderer::SetClip(std::optional<RectF> newClip) {
    clip = newClip;
    if (clip) {
        SDL_Rect r = ToSdlRect(*clip);
        SDL_RenderSetClipRect(handle, &r);
    } else {
        SDL_RenderSetClipRect(handle, nullptr);
    }
}

void Renderer::Clear(Color color) {
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(handle, c.r, c.g, c.b, c.a);
    SDL_RenderClear(handle);
}

void Renderer::FillRect(const RectF& rect, Color color) {
    PointF corners[4] = {
        {rect.x, rect.y}, {rect.x + rect.w, rect.y}, {rect.x + rect.w, rect.y + rect.h}, {rect.x, rect.y + rect.h}};
    // The source rectangle does not matter here: without a texture SDL ignores the coordinates.
    DrawQuad(nullptr, {0, 0, 1, 1}, corners, color);
}

void Renderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                            Color tint) {
    if (vertices.empty()) return;
    SDL_Color c = ToSdl(tint);
    // Tests the converted byte, so an alpha too small to show is skipped as well. Skipped draws do
    // not raise geometryCalls.
    if (c.a == 0) return;
    std::vector<SDL_Vertex>& sdl = vertexScratch;
    // The last call may have appended centre vertices; this cuts them off while the capacity stays
    // for reuse.
    sdl.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        sdl[i].position = {vertices[i].position.x, vertices[i].position.y};
        sdl[i].color = c;
        sdl[i].tex_coord = {vertices[i].u, vertices[i].v};
    }
    std::vector<int>& fixed = indexScratch;
    fixed.clear();
    // With no indices this stays empty, and SDL is given null and takes the vertices in order,
    // three to a triangle.
    std::span<const int> drawn = indices;
    // Only index lists that can be whole quads qualify, at six indices each. Other lists go to SDL
    // unchanged.
    if (software && texture && !indices.empty() && indices.size() % 6 == 0) {
        // Quads (a b c, a c d) whose copy would come out wrong: a mirror is
        // an exact flipped copy; anything else becomes four triangles around
        // its centre, which SDL rasterises faithfully.
        for (size_t q = 0; q < indices.size(); q += 6) {
            const int* t = indices.data() + q;
            // Both triangles must share the diagonal a-c, which is the layout that DrawQuad emits;
            // t[5] is then the fourth corner d.
            bool quad = t[3] == t[0] && t[4] == t[2];
            if (!quad || CopiesCorrectly(sdl[t[0]], sdl[t[1]], sdl[t[2]])) {
                fixed.insert(fixed.end(), t, t + 6);
                continue;
            }
            if (auto flip = FlipOf(sdl[t[0]], sdl[t[1]], sdl[t[2]], sdl[t[5]])) {
                CopyFlipped(*texture, sdl[t[0]], sdl[t[2]], *flip, c);
                continue;
            }
            int corners[4] = {t[0], t[1], t[2], t[5]};
            // A copy, since push_back below may move the vertices. It also brings the tint along.
            SDL_Vertex centre = sdl[t[0]];
            centre.position = {(sdl[t[0]].position.x + sdl[t[2]].position.x) * 0.5f,
                               (sdl[t[0]].position.y + sdl[t[2]].position.y) * 0.5f};
            centre.tex_coord = {(sdl[t[0]].tex_coord.x + sdl[t[2]].tex_coord.x) * 0.5f,
                                (sdl[t[0]].tex_coord.y + sdl[t[2]].tex_coord.y) * 0.5f};
            // Taken before push_back, so it is the index the centre is about to get.
            int ci = static_cast<int>(sdl.size());
            sdl.push_back(centre);
            // Makes the triangles a b centre, b c centre, c d centre and d a centre; the modulo
            // closes the ring.
            for (int k = 0; k < 4; ++k) fixed.insert(fixed.end(), {corners[k], corners[(k + 1) % 4], ci});
        }
        // Happens when every quad was a mirror: CopyFlipped has already drawn and counted them.
        if (fixed.empty()) return;
        drawn = fixed;
    }
    // Untextured fills go without a texture: the software renderer turns a
    // textured rectangle into a scaled copy, and a clip that cuts a stretched
    // one-texel copy short leaves nothing of it.
    SDL_RenderGeometry(handle, texture ? texture->Handle() : nullptr, sdl.data(), static_cast<int>(sdl.size()),
                       drawn.empty() ? nullptr : drawn.data(), static_cast<int>(drawn.size()));
    ++stats.geometryCalls;
}

void Renderer::CopyFlipped(const Texture& texture, const SDL_Vertex& a, const SDL_Vertex& c, int flip, SDL_Color tint) {
    float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
    // a and c are opposite corners, but in a mirrored quad either may have the smaller coordinate.
    // SDL needs the source and destination with positive sizes, and the direction is carried by
    // flip alone.
    float u0 = std::min(a.tex_coord.x, c.tex_coord.x) * tw, u1 = std::max(a.tex_coord.x, c.tex_coord.x) * tw;
    float v0 = std::min(a.tex_coord.y, c.tex_coord.y) * th, v1 = std::max(a.tex_coord.y, c.tex_coord.y) * th;
    // Rounding undoes the float error of the earlier division by the texture size, so u = 16/48
    // comes back as texel 16.
    SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                 static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
    SDL_FRect dst{std::min(a.position.x, c.position.x), std::min(a.position.y, c.position.y),
                  std::fabs(c.position.x - a.position.x), std::fabs(c.position.y - a.position.y)};
    SDL_Texture* t = texture.Handle();
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_RenderCopyExF(handle, t, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // Geometry takes its tint from the vertices: leave the texture unmodulated.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    ++stats.geometryCalls;
}

// Pixel coordinates are divided by the texture size: the middle 16 x 16 frame of a 48 x 16 sheet
// gets u from 1/3 to 2/3 and v from 0 to 1. Mirroring comes from the order of the corners, not
// from the source.
void Renderer::DrawQuad(const Texture* texture, const RectF& source, const PointF (&corners)[4], Color tint) {
    float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
    float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
    float u0 = source.x / tw, v0 = source.y / th;
    float u1 = (source.x + source.w) / tw, v1 = (source.y + source.h) / th;
    Vertex v[4] = {{corners[0], u0, v0}, {corners[1], u1, v0}, {corners[2], u1, v1}, {corners[3], u0, v1}};
    static constexpr int quad[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(texture, v, quad, tint);
}

void Renderer::Present() { SDL_RenderPresent(handle); }

// Reads whatever target is current, so bind a texture first to read it instead of the window. For
// the window, read before Present, since SDL does not keep the back buffer valid after it.
SDL_Surface* Renderer::ReadPixels() {
    // Reading is relative to the viewport, so read the whole target.
    SDL_Rect saved;
    SDL_RenderGetViewport(handle, &saved);
    SDL_RenderSetViewport(handle, nullptr);
    int w = OutputWidth(), h = OutputHeight();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw RenderError(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
    int rc = SDL_RenderReadPixels(handle, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    // Put back before the result is checked, so a failed read still leaves the caller's viewport
    // in place.
    SDL_RenderSetViewport(handle, &saved);
    if (rc != 0) {
        SDL_FreeSurface(s);
        throw RenderError(std::string("SDL_RenderReadPixels: ") + SDL_GetError());
    }
    return s;
}

}  // namespace engine::render
