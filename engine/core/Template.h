#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

class GameObject;
class Resources;

// A template (prefab): a JSON object tree. Each node:
//   {
//     "name": "Goblin",              optional; the root defaults to the file stem
//     "tag": "Monster", "layer": 8, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//     "components": [ {"type": "Monster", "enabled": true, "<field>": value, ...}, ... ],
//     "children": [ node, ... ],
//     "template": "Prefabs/Effects/Hit"   instead of components: that template's tree,
//                                         with this node's values as overrides; its
//                                         "components" entries set fields of the first
//                                         component of that type (added when missing)
//   }
// The root may carry "type": "Template" (how Resources knows the file). Loading
// checks component types, field names, required fields, field values and
// component order rules; problems throw (AssetError from Resources, naming the file).
// Scene::Instantiate builds objects from it.
class Template : public Asset {
public:
    static std::unique_ptr<Template> FromJson(const nlohmann::json& root, Resources* resources = nullptr,
                                              const ComponentRegistry& registry = ComponentRegistry::Global());
    // A template of a live object's tree (registered components only), to clone it.
    // References that leave the tree are written as none.
    static std::unique_ptr<Template> Capture(const GameObject& object,
                                             const ComponentRegistry& registry = ComponentRegistry::Global());

    const nlohmann::json& Root() const { return root_; }
    const ComponentRegistry& Registry() const { return *registry_; }
    // The template a "template" node names; throws when it cannot be found.
    const Template& Nested(const std::string& path) const;

private:
    Template(nlohmann::json root, Resources* resources, const ComponentRegistry& registry)
        : root_(std::move(root)), resources_(resources), registry_(&registry) {}
    void Check(const nlohmann::json& node, const std::string& where, bool isRoot) const;
    void CheckComponent(const nlohmann::json& entry, const std::string& where, bool overrideOnly) const;

    nlohmann::json root_;
    Resources* resources_;
    const ComponentRegistry* registry_;
};

}  // namespace engine
