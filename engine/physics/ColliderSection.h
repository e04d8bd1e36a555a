#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
class SceneLoader;
}  // namespace engine

namespace engine::physics {

// The physics sections of a scene file:
//
//   "colliders": [
//     {"name": "North wall", "layer": "NoSpawn", "position": [x, y], "rotation": 30,
//      "shape": "box", "size": [w, h], "offset": [x, y], "isTrigger": false},
//     {"shape": "circle", "radius": 2},
//     {"shape": "polygon", "points": [[x, y], ...]},
//     {"shape": "edge", "points": [[x, y], ...]}
//   ]
//       static colliders of the map, each a root object (default name "Collider")
//       carrying one collider; "layer" is a number or a name from the
//       project's layer table (LayerTable::Project).
//
// Layer names are the project's alone: a scene with a "layers" section is
// refused, so that no scene can give a layer a name of its own.
//
// Unknown keys, shapes and layer names are errors (the load fails naming the
// file and section); a shape that is well formed but unusable, such as a
// polygon whose corners lie on a line, is built, warned about and left out.
class ColliderSection {
public:
    // Registers "colliders", and "layers" to refuse it.
    static void Register(SceneLoader& loader);

    static void LoadLayers(Scene& scene, const nlohmann::json& section);
    static void LoadColliders(Scene& scene, const nlohmann::json& section);
};

}  // namespace engine::physics
