#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteSheet.h"

namespace engine::render {

class Renderer;

// Loads sprite sheets by asset path (relative to a root folder, no extension)
// once and hands out their frames. References read "Path/To/Sheet" (first
// frame) or "Path/To/Sheet#frame". A missing sheet or frame logs one warning
// and yields the placeholder, which draws as a magenta quad.
class SpriteLibrary {
public:
    SpriteLibrary(Renderer& renderer, std::string root);

    // null when the sheet cannot be loaded (warned).
    const SpriteSheet* Sheet(const std::string& path);
    std::shared_ptr<const Sprite> Get(const std::string& reference);
    // The sheet's list of that name, or its list of all frames when listName is
    // empty; an empty list when missing (warned).
    const SpriteList& List(const std::string& path, const std::string& listName = "");
    // One unit square, pivot in the middle.
    const std::shared_ptr<const Sprite>& Placeholder() const { return placeholder; }

private:
    void WarnOnce(const std::string& what);

    Renderer& renderer;
    std::string root;
    std::map<std::string, std::shared_ptr<SpriteSheet>> sheets;
    std::set<std::string> warned;
    std::shared_ptr<const Sprite> placeholder;
    SpriteList emptyList;
};

}  // namespace engine::render
