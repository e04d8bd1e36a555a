#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine::render {

class Renderer;

// A PNG with a JSON description beside it (same stem):
//   { "image": "Hero.png",             optional, default the stem + ".png"
//     "pixelsPerUnit": 16, "pivot": [0.5, 0],   defaults for every frame
//     "grid": { "width": 16, "height": 16, "count": 12 },  frames "<stem>_<i>", row-major
//     "frames": [ { "name": "idle", "x": 0, "y": 0, "width": 16, "height": 16,
//                   "pivot": [0.5, 0.5], "border": [left, bottom, right, top] } ],
//     "lists": { "walk": ["idle", "Hero_3"] } }
// Without "grid" and "frames" the whole image is one frame named like the stem.
// Every sheet also has a list named like the stem holding all frames in order.
class SpriteSheet {
public:
    // jsonPath may name the .json or a lone .png; throws on a missing or bad file.
    static std::shared_ptr<SpriteSheet> Load(Renderer& renderer, const std::string& path);

    const std::string& Name() const { return name; }
    const std::vector<std::shared_ptr<const Sprite>>& Frames() const { return frames; }
    // null when there is no such frame.
    std::shared_ptr<const Sprite> Frame(const std::string& frameName) const;
    // null when there is no such list.
    const SpriteList* List(const std::string& listName) const;

private:
    std::string name;
    std::vector<std::shared_ptr<const Sprite>> frames;
    std::map<std::string, std::shared_ptr<const Sprite>> byName;
    std::map<std::string, SpriteList> lists;
};

}  // namespace engine::render
