/*
 * Destroys the SDL texture only while its renderer still lives, because a destroyed renderer has
 * already freed its textures.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

namespace engine::render {

Texture::Texture(SDL_Texture* handle, int width, int height, std::weak_ptr<void> rendererAlive)
    : handle(handle), width(width), height(height), rendererAlive(std::move(rendererAlive)) {}

Texture::~Texture() {
    if (handle && !rendererAlive.expired()) SDL_DestroyTexture(handle);
}

}  // namespace engine::render
