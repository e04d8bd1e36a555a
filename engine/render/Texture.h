#pragma once

#include <memory>

struct SDL_Texture;

namespace engine::render {

// Owns one SDL texture. Created only through Renderer so that every creation
// and upload is counted.
class Texture {
public:
    // rendererAlive expires when the renderer goes, which frees its textures itself.
    Texture(SDL_Texture* handle, int width, int height, std::weak_ptr<void> rendererAlive);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* Handle() const { return handle; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    SDL_Texture* handle;
    int width;
    int height;
    std::weak_ptr<void> rendererAlive;
};

}  // namespace engine::render
