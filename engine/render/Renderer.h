#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Geometry.h"

struct SDL_Color;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;

namespace engine::render {

class Texture;

// Texture work done so far; unchanged frames must not move these.
struct RenderStats {
    uint64_t textureCreations = 0;
    uint64_t textureUploads = 0;
    uint64_t geometryCalls = 0;
};

enum class TextureFilter { Nearest, Linear };

// One vertex of textured geometry in pixel space; u, v in 0..1 of the texture.
struct Vertex {
    PointF position;
    float u = 0.0f;
    float v = 0.0f;
};

// The drawing surface: wraps an SDL renderer (not owned) with counted texture
// creation and the few primitives the sprite, text and widget code need. All
// coordinates are pixels of the current target, origin top left, y down.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* handle);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* Handle() const { return handle; }
    const RenderStats& Stats() const { return stats; }

    // Size in pixels of the current target (the window or a target texture).
    int OutputWidth() const;
    int OutputHeight() const;

    // The largest texture side the device takes (a default when it names none).
    int MaxTextureSize() const { return maxTextureSize; }
    // Lowers that limit, never above the device's.
    void LimitTextureSize(int size);

    // Uploads a surface into a new static texture (one creation, one upload).
    std::shared_ptr<Texture> CreateTexture(SDL_Surface* surface, TextureFilter filter);
    // A texture that cameras can render into (one creation, no upload).
    std::shared_ptr<Texture> CreateTargetTexture(int width, int height, TextureFilter filter);
    // A 1x1 opaque white texture for untextured fills and placeholders.
    const std::shared_ptr<Texture>& WhiteTexture();

    // nullptr draws to the window again. Resets viewport and clip.
    void SetTarget(Texture* target);
    Texture* Target() const { return target; }
    // Restricts drawing to a rectangle of the target and moves the origin to
    // its corner; nullopt uses the whole target.
    void SetViewport(std::optional<RectF> viewport);
    void SetClip(std::optional<RectF> clip);
    std::optional<RectF> Clip() const { return clip; }

    void Clear(Color color);
    void FillRect(const RectF& rect, Color color);
    // Triangles of a texture (a plain fill when null), tinted by one colour
    // whose channels are clamped here. indices may be empty for a plain triangle list.
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                      Color tint);
    // A quad: corners in order top-left, top-right, bottom-right, bottom-left of
    // the source rectangle (texture pixels).
    void DrawQuad(const Texture* texture, const RectF& source, const PointF (&corners)[4], Color tint);

    void Present();

    // The pixels of the current target as a new 32-bit RGBA surface (caller
    // frees); FrameCapture wraps it.
    SDL_Surface* ReadPixels();

    static constexpr int kDefaultMaxTextureSize = 4096;

private:
    void CopyFlipped(const Texture& texture, const SDL_Vertex& a, const SDL_Vertex& c, int flip, SDL_Color tint);

    SDL_Renderer* handle;
    bool software = false;
    int deviceMaxTextureSize = 0;
    int maxTextureSize = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    Texture* target = nullptr;
    std::optional<RectF> clip;
    std::shared_ptr<Texture> white;
    RenderStats stats;
    // Reused by every draw: thousands a frame.
    std::vector<SDL_Vertex> vertexScratch;
    std::vector<int> indexScratch;
};

}  // namespace engine::render
