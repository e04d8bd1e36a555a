#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Vector3.h"

namespace engine {

class GameObject;
class Scene;
class Template;

// Builds the objects of a template inside a scene (Scene::Instantiate uses it).
// The tree is built first with no life-cycle steps, then the fields are set
// (references bound inside the tree), then it is placed and activated, which
// runs the create and enable steps before Instantiate returns.
class TemplateInstantiator {
public:
    struct Placement {
        GameObject* parent = nullptr;
        std::optional<Vector3> position;
        std::optional<Vector3> eulerDegrees;
        bool worldSpace = true;
    };

    static GameObject& Instantiate(Scene& scene, const Template& t, const Placement& placement);

private:
    struct PendingFields {
        Component* component;
        const ComponentRegistry::Type* type;
        const nlohmann::json* entry;
        GameObject* root;
        std::string where;
    };

    TemplateInstantiator(Scene& scene) : scene_(scene) {}
    GameObject& Build(const nlohmann::json& node, const Template& t, GameObject* parent, GameObject* root,
                      const std::string& defaultName, int depth);
    void ApplyObjectValues(GameObject& o, const nlohmann::json& node) const;
    void AddComponents(GameObject& o, const nlohmann::json& node, const Template& t, GameObject* root, bool overrides);
    void ApplyFields(const PendingFields& p) const;
    static GameObject* Resolve(GameObject& root, const std::string& path);

    Scene& scene_;
    GameObject* top_ = nullptr;  // the first object made: the root, even when building fails
    std::vector<PendingFields> pending_;
};

}  // namespace engine
