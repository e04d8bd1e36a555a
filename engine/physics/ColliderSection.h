#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
class SceneLoader;
}  // namespace engine

namespace engine::physics {

// The physics sections of a scene file:
//
//   "layers": {"8": "Item", "9": "NoSpawn"}
//       names layers (0..31) in the scene's physics, so masks can be built by name;
//   "colliders": [
//     {"name": "North wall", "layer": "NoSpawn", "position": [x, y], "rotation": 30,
//      "shape": "box", "size": [w, h], "offset": [x, y], "isTrigger": false},
//     {"shape": "circle", "radius": 2},
//     {"shape": "polygon", "points": [[x, y], ...]},
//     {"shape": "edge", "points": [[x, y], ...]}
//   ]
//       static colliders of the map, each a root object (default name "Collider")
//       carrying one collider; "layer" is a number or a name from "layers".
//
// Unknown keys, shapes and layer names are errors (the load fails naming the
// file and section); a shape that is well formed but unusable, such as a
// polygon whose corners lie on a line, is built, warned about and left out.
class ColliderSection {
public:
    // Registers "layers" before "colliders", so colliders can name layers.
    static void Register(SceneLoader& loader);

    static void LoadLayers(Scene& scene, const nlohmann::json& section);
    static void LoadColliders(Scene& scene, const nlohmann::json& section);
};

}  // namespace engine::physics
