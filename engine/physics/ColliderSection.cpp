/*
 * Turns a scene file's list of colliders into root objects with one collider apiece, and refuses a
 * scene that tries to name layers. Loading runs in two passes: the whole list is first read into
 * plain entries, where malformed input throws, and objects are created afterwards. A mistake in a
 * late entry therefore leaves no earlier ones behind in the scene. Errors carry the entry's
 * position in the list, and the loader calls in through the handlers that Register gives it.
 */
#include "engine/physics/ColliderSection.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonMath.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::physics {

namespace {

// The keys of the four shapes together, so a "radius" on a box passes and is ignored. A key that
// Read learns to use must be added here too, or it is refused before it is read.
constexpr std::array<std::string_view, 11> kKeys{"name", "layer",  "position", "rotation",  "shape",  "offset",
                                                 "size", "radius", "points",   "isTrigger", "enabled"};

// Takes a layer as a number or as a name; `where` begins the messages thrown here.
int LayerOf(const nlohmann::json& value, const LayerTable& layers, const std::string& where) {
    if (value.is_number_integer()) {
        // Compared unwrapped: 4294967298 must not pass as layer 2.
        const bool inRange = value.is_number_unsigned()
                                 ? value.get<uint64_t>() < uint64_t(LayerTable::kCount)
                                 : value.get<int64_t>() >= 0 && value.get<int64_t>() < LayerTable::kCount;
        if (!inRange) throw std::invalid_argument(where + ": layer outside 0..31");
        // The value is within 0..31 by now, so neither the conversion nor the cast can change it.
        return static_cast<int>(value.get<int64_t>());
    }
    // Anything that is not a string, such as 2.5 or true, makes the JSON library throw here.
    const std::string name = value.get<std::string>();
    const int layer = layers.NameToLayer(name);
    if (layer < 0) throw std::invalid_argument(fmt::format("{}: no layer is named \"{}\"", where, name));
    return layer;
}

// One entry, read and checked in full before anything is made.
struct Entry {
    // These initial values are the defaults of the file format: Read passes each one back as the
    // fallback for a missing key.
    std::string name = "Collider";
    int layer = 0;
    Vector2 position;
    float rotation = 0.0f;
    std::string shape;
    Vector2 offset;
    Vector2 size{1.0f, 1.0f};
    float radius = 0.5f;
    std::vector<Vector2> points;
    bool isTrigger = false;
    bool enabled = true;
};

Entry Read(const nlohmann::json& j, const LayerTable& layers, const std::string& where) {
    if (!j.is_object()) throw std::invalid_argument(where + ": not an object");
    // Done before any value is read, so a misspelt optional key is reported instead of quietly
    // leaving the default in place.
    for (const auto& [key, value] : j.items()) {
        if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
            throw std::invalid_argument(fmt::format("{}: unknown key \"{}\"", where, key));
        }
    }
    Entry e;
    // A missing key gives the fallback, but a present one of the wrong type throws.
    e.name = j.value("name", e.name);
    if (j.contains("layer")) e.layer = LayerOf(j["layer"], layers, where);
    e.position = j.value("position", e.position);
    e.rotation = j.value("rotation", e.rotation);
    e.offset = j.value("offset", e.offset);
    e.isTrigger = j.value("isTrigger", e.isTrigger);
    e.enabled = j.value("enabled", e.enabled);
    if (!j.contains("shape")) throw std::invalid_argument(where + ": no \"shape\"");
    e.shape = j["shape"].get<std::string>();
    // Just the fields of the named shape are read; the others keep their defaults and are not used
    // by AddShape.
    if (e.shape == "box") {
        e.size = j.value("size", e.size);
    } else if (e.shape == "circle") {
        e.radius = j.value("radius", e.radius);
    } else if (e.shape == "polygon" || e.shape == "edge") {
        if (!j.contains("points")) {
            throw std::invalid_argument(fmt::format("{}: shape \"{}\" needs \"points\"", where, e.shape));
        }
        // Whether the points make a usable shape is not checked here: three corners on one line
        // pass.
        e.points = j["points"].get<std::vector<Vector2>>();
    } else {
        throw std::invalid_argument(
            fmt::format("{}: shape \"{}\" is none of box, circle, polygon, edge", where, e.shape));
    }
    return e;
}

// Sets what differs between shapes and leaves the common fields to the caller. Read lets through
// four shape names, so what remains after three tests is an edge; a new shape needs a branch here
// as well as in Read, or it would be built as an edge.
Collider2D& AddShape(GameObject& object, const Entry& e) {
    if (e.shape == "box") {
        auto& box = object.AddComponent<BoxCollider2D>();
        box.size = e.size;
        return box;
    }
    if (e.shape == "circle") {
        auto& circle = object.AddComponent<CircleCollider2D>();
        circle.radius = e.radius;
        return circle;
    }
    if (e.shape == "polygon") {
        auto& polygon = object.AddComponent<PolygonCollider2D>();
        polygon.points = e.points;
        return polygon;
    }
    auto& edge = object.AddComponent<EdgeCollider2D>();
    edge.points = e.points;
    return edge;
}

}  // namespace

void ColliderSection::Register(SceneLoader& loader) {
    loader.RegisterSection("layers",
                           [](Scene& scene, const nlohmann::json& v, const std::string&) { LoadLayers(scene, v); });
    loader.RegisterSection("colliders",
                           [](Scene& scene, const nlohmann::json& v, const std::string&) { LoadColliders(scene, v); });
}

// Throws whatever the section holds, even an empty one.
void ColliderSection::LoadLayers(Scene&, const nlohmann::json&) {
    throw std::invalid_argument("layer names are the project's (Settings/Layers.json); a scene does not name layers");
}

void ColliderSection::LoadColliders(Scene& scene, const nlohmann::json& section) {
    if (!section.is_array()) throw std::invalid_argument("not a list of colliders");
    const LayerTable& layers = PhysicsWorld::Of(scene).Layers();
    std::vector<Entry> entries;
    for (size_t i = 0; i < section.size(); ++i) {
        // Positions count from 0, so the second entry is reported as "collider 1".
        entries.push_back(Read(section[i], layers, fmt::format("collider {}", i)));
    }
    for (const Entry& e : entries) {
        GameObject& object = scene.CreateObject(e.name);
        object.SetLayer(e.layer);
        object.GetTransform().SetPosition(Vector3(e.position));
        // The turn is about z alone, in degrees, which keeps the collider in the plane.
        object.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, e.rotation});
        Collider2D& collider = AddShape(object, e);
        // Common to the four shapes, hence set through the base class.
        collider.offset = e.offset;
        collider.isTrigger = e.isTrigger;
        collider.SetEnabled(e.enabled);
    }
}

}  // namespace engine::physics
