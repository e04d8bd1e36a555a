/*
 * Turns a template into live objects in two passes. Build walks the JSON depth first, making
 * objects and components and queueing component entries in pending_; ApplyFields then sets the
 * fields once the whole tree exists, so a reference may point to an object made later. Instantiate
 * runs both, discards the partial tree and throws AssetError if either fails, and otherwise links,
 * places and activates the result. A builder serves a single Instantiate call.
 */
#include "engine/core/TemplateInstantiator.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/AssetError.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace engine {

namespace {
// Counts steps into nested templates, not child levels: depth 16 still builds and 17 throws.
constexpr int kMaxNesting = 16;
}

GameObject& TemplateInstantiator::Instantiate(Scene& scene, const Template& t, const Placement& placement) {
    if (placement.parent && &placement.parent->GetScene() != &scene)
        throw std::invalid_argument("Instantiate: the parent belongs to another scene");
    TemplateInstantiator builder(scene);
    GameObject* root = nullptr;
    std::string shown = t.ResourcePath().empty() ? std::string("template") : t.ResourcePath();
    try {
        // Built without a parent and linked only after both passes, so a failure never touches the
        // parent's child list.
        root = &builder.Build(t.Root(), t, nullptr, nullptr, t.Name().empty() ? "GameObject" : t.Name(), 0);
        // A scene's object node has no path of its own; it keeps the one of the template it names.
        if (!t.ResourcePath().empty()) root->SetTemplatePath(t.ResourcePath());
        for (const auto& p : builder.pending_) builder.ApplyFields(p);
    } catch (const std::exception& e) {
        // `root` is still null when Build throws, so the cleanup goes by top_; that is null too if
        // nothing was made yet.
        if (builder.top_) scene.DiscardUnbuilt(*builder.top_);
        throw AssetError(shown, e.what());
    }
    if (placement.parent) {
        root->parent_ = placement.parent;
        placement.parent->children_.push_back(root);
    }
    Transform& tr = root->GetTransform();
    // Without a parent there is no local frame to honour, so the placement counts as world space.
    // Values left unset keep the template's own, read relative to the parent.
    bool world = placement.worldSpace || !placement.parent;
    if (placement.position) {
        if (world) {
            tr.SetPosition(*placement.position);
        } else {
            tr.SetLocalPosition(*placement.position);
        }
    }
    if (placement.eulerDegrees) {
        if (world) {
            tr.SetEulerAngles(*placement.eulerDegrees);
        } else {
            tr.SetLocalEulerAngles(*placement.eulerDegrees);
        }
    }
    std::vector<GameObject*> tree;
    root->CollectSubtree(tree, true);
    // Cleared on the whole tree before RefreshActive, which starts the create and enable steps; by
    // then fields and placement are final, so those steps see finished objects.
    for (GameObject* o : tree) o->constructing_ = false;
    root->RefreshActive();
    return *root;
}

// A null `root` marks the node that references below it are resolved against. An inner template is
// built with a null root, so its own paths stay inside its tree, while the overrides on the naming
// node resolve from the outer root.
GameObject& TemplateInstantiator::Build(const nlohmann::json& node, const Template& t, GameObject* parent,
                                        GameObject* root, const std::string& defaultName, int depth) {
    if (depth > kMaxNesting) throw std::invalid_argument("templates nest too deep (a template includes itself?)");
    GameObject* o;
    if (auto ref = node.find("template"); ref != node.end()) {
        const Template& inner = t.Nested(ref->get<std::string>());
        // Building the inner tree first queues its field entries ahead of the overrides. They are
        // applied in that order, so a level of 7 followed by an override of 30 ends as 30.
        o = &Build(inner.Root(), inner, parent, nullptr, inner.Name(), depth + 1);
        o->SetTemplatePath(inner.ResourcePath());
        ApplyObjectValues(*o, node);
        AddComponents(*o, node, t, root ? root : o, true);
    } else {
        o = &scene_.NewObject(node.value("name", defaultName), parent, true);
        if (!top_) top_ = o;
        ApplyObjectValues(*o, node);
        AddComponents(*o, node, t, root ? root : o, false);
    }
    if (auto children = node.find("children"); children != node.end()) {
        // On a "template" node these children come after the ones the inner template already made.
        for (const auto& child : *children) Build(child, t, o, root ? root : o, "GameObject", depth);
    }
    return *o;
}

// Absent keys leave the object as it is, which lets the same code set up a new object and apply
// overrides to a nested one.
void TemplateInstantiator::ApplyObjectValues(GameObject& o, const nlohmann::json& node) const {
    if (auto v = node.find("name"); v != node.end()) o.SetName(v->get<std::string>());
    if (auto v = node.find("tag"); v != node.end()) o.SetTag(v->get<std::string>());
    if (auto v = node.find("layer"); v != node.end()) o.SetLayer(v->get<int>());
    // Written straight to the member, so nothing is activated here; RefreshActive acts on it at
    // the end of Instantiate.
    if (auto v = node.find("active"); v != node.end()) o.activeSelf_ = v->get<bool>();
    Transform& tr = o.GetTransform();
    if (auto v = node.find("position"); v != node.end()) tr.SetLocalPosition(v->get<Vector3>());
    if (auto v = node.find("rotation"); v != node.end()) tr.SetLocalEulerAngles(v->get<Vector3>());
    if (auto v = node.find("scale"); v != node.end()) tr.SetLocalScale(v->get<Vector3>());
}

void TemplateInstantiator::AddComponents(GameObject& o, const nlohmann::json& node, const Template& t, GameObject* root,
                                         bool overrides) {
    auto list = node.find("components");
    if (list == node.end()) return;
    for (const auto& entry : *list) {
        const ComponentRegistry::Type& type = t.Registry().Get(entry["type"].get<std::string>());
        Component* c = nullptr;
        if (overrides) {
            for (size_t i = 0; i < o.ComponentCount() && !c; ++i) {
                // Compares exact classes, so an override for a base type does not land on a
                // derived component.
                if (std::type_index(typeid(o.ComponentAt(i))) == type.type) c = &o.ComponentAt(i);
            }
        }
        if (!c) {
            std::unique_ptr<Component> made = type.create();
            // The raw pointer is taken before the move, which leaves `made` empty.
            c = made.get();
            o.AttachComponent(std::move(made));
        }
        if (auto e = entry.find("enabled"); e != entry.end()) c->enabled_ = e->get<bool>();
        // The queue points into the template's own JSON, so the template must stay alive until the
        // fields are applied.
        pending_.push_back({c, &type, &entry, root, o.Name()});
    }
}

void TemplateInstantiator::ApplyFields(const PendingFields& p) const {
    for (const auto& [key, value] : p.entry->items()) {
        if (key == "type" || key == "enabled") continue;
        const FieldTable::Entry* field = p.type->fields.Find(key);
        if (!field) throw std::invalid_argument(fmt::format("component '{}': unknown field \"{}\"", p.type->name, key));
        try {
            if (field->reference) {
                GameObject* target = value.is_null() ? nullptr : Resolve(*p.root, value.get<std::string>());
                field->bind(*p.component, target);
            } else if (field->referenceList) {
                std::vector<GameObject*> targets;
                // Nulls keep their place, so the bound list matches the JSON position by position.
                for (const auto& path : value)
                    targets.push_back(path.is_null() ? nullptr : Resolve(*p.root, path.get<std::string>()));
                field->bindList(*p.component, targets);
            } else {
                field->read(*p.component, value);
            }
        } catch (const std::exception& e) {
            throw std::invalid_argument(
                fmt::format("object '{}': component '{}': field \"{}\": {}", p.where, p.type->name, key, e.what()));
        }
    }
}

// Walks down one segment at a time: "Hand/Sword" gives "Hand", moves `at` to 5, then gives
// "Sword". Empty segments are skipped, so an empty path returns the root. "#1" picks the second
// child by index, the form Template::Capture writes; a non-number after "#" makes std::stoi throw,
// which ApplyFields reports with the field's name.
GameObject* TemplateInstantiator::Resolve(GameObject& root, const std::string& path) {
    GameObject* o = &root;
    size_t at = 0;
    while (at < path.size()) {
        size_t slash = path.find('/', at);
        std::string segment = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? path.size() : slash + 1;
        if (segment.empty()) continue;
        GameObject* next = nullptr;
        if (segment[0] == '#') {
            int index = std::stoi(segment.substr(1));
            if (index >= 0 && index < o->ChildCount()) next = &o->Child(index);
        } else {
            next = o->FindChild(segment);
        }
        if (!next) throw std::invalid_argument(fmt::format("no object \"{}\" in the template", path));
        o = next;
    }
    return o;
}

}  // namespace engine
