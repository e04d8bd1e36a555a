/*
 * Validates template JSON when it is loaded and writes live object trees back out as the same kind
 * of JSON. FromJson wraps the JSON and then walks it with Check, which recurses through the
 * children and passes component entries to CheckComponent; the first problem ends the walk with
 * std::invalid_argument. Capture goes the other way through CaptureNode and does not run Check.
 * Nested templates are looked up when Nested is called, not during the check, so a template naming
 * a missing one still loads.
 */
#include "engine/core/Template.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {

// Check rejects keys outside this list, so a new node key must be added here before a template can
// use it.
const char* const kNodeKeys[] = {"type",     "name",  "tag",        "layer",    "active",  "position",
                                 "rotation", "scale", "components", "children", "template"};

// An empty prefix adds no slash, so the children of an unnamed root are reported as "Arm", not
// "/Arm".
std::string Join(const std::string& where, const std::string& name) {
    return where.empty() ? name : where + "/" + name;
}

// Climbs from the target up to the root, putting "#index" segments in front, so the second child
// of the root's first child gives "#0/#1". Indexes stay unambiguous where siblings share a name.
// The root itself gives an empty path, which Resolve in the instantiator reads as the root; a
// target outside the tree gives the same, so callers must tell the two apart first.
std::string ReferencePath(const GameObject& root, const GameObject* target) {
    if (!target || !target->IsChildOf(root)) return {};
    std::string path;
    for (const GameObject* o = target; o != &root; o = o->Parent()) {
        std::string segment = "#" + std::to_string(o->SiblingIndex());
        path = path.empty() ? segment : segment + "/" + path;
    }
    return path;
}

// Recurses with the same root throughout, so references are written relative to the top of the
// captured tree. An object that came from a nested template is written out in full, without a
// "template" key.
nlohmann::json CaptureNode(const GameObject& o, const GameObject& root, const ComponentRegistry& registry) {
    nlohmann::json node;
    node["name"] = o.Name();
    node["tag"] = o.Tag();
    node["layer"] = o.Layer();
    node["active"] = o.ActiveSelf();
    node["position"] = o.GetTransform().LocalPosition();
    node["rotation"] = o.GetTransform().LocalEulerAngles();
    node["scale"] = o.GetTransform().LocalScale();
    nlohmann::json components = nlohmann::json::array();
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const Component& c = o.ComponentAt(i);
        // Looked up by the object's dynamic class, so a derived component is stored under its own
        // type name rather than its base's.
        const ComponentRegistry::Type* type = registry.Find(std::type_index(typeid(c)));
        if (!type) throw std::invalid_argument(fmt::format("'{}' has a component of an unregistered class", o.Name()));
        nlohmann::json entry{{"type", type->name}, {"enabled", c.Enabled()}};
        for (const auto& f : type->fields.Entries()) {
            // Outside targets become null here because ReferencePath would return an empty text
            // for them, and that means the root.
            auto path = [&root](const GameObject* target) {
                bool inside = target && target->IsChildOf(root);
                return inside ? nlohmann::json(ReferencePath(root, target)) : nlohmann::json(nullptr);
            };
            if (f.reference) {
                entry[f.name] = path(f.target(c));
            } else if (f.referenceList) {
                // A target outside the tree keeps its slot as null, so the list's length and order
                // survive.
                nlohmann::json paths = nlohmann::json::array();
                for (const GameObject* target : f.targetList(c)) paths.push_back(path(target));
                entry[f.name] = std::move(paths);
            } else {
                entry[f.name] = f.write(c);
            }
        }
        components.push_back(std::move(entry));
    }
    node["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const GameObject* child : o.Children()) children.push_back(CaptureNode(*child, root, registry));
    node["children"] = std::move(children);
    return node;
}

}  // namespace

std::unique_ptr<Template> Template::FromJson(const nlohmann::json& root, Resources* resources,
                                             const ComponentRegistry& registry) {
    // The constructor is private, so std::make_unique cannot be used; the pointer already owns the
    // template if Check throws.
    std::unique_ptr<Template> t(new Template(root, resources, registry));
    t->Check(t->root_, "", true);
    return t;
}

// No Resources are needed, since captured nodes never name another template.
std::unique_ptr<Template> Template::Capture(const GameObject& object, const ComponentRegistry& registry) {
    return std::unique_ptr<Template>(new Template(CaptureNode(object, object, registry), nullptr, registry));
}

const Template& Template::Nested(const std::string& path) const {
    if (!resources_) throw std::invalid_argument(fmt::format("template \"{}\" cannot be looked up here", path));
    const Template* t = resources_->LoadPath<Template>(path);
    if (!t) throw std::invalid_argument(fmt::format("no template \"{}\"", path));
    return *t;
}

// For a child, `where` is the path down to its parent; the root gets an empty one, and its
// messages then carry no object prefix.
void Template::Check(const nlohmann::json& node, const std::string& where, bool isRoot) const {
    auto fail = [&](const std::string& problem) {
        throw std::invalid_argument(where.empty() ? problem : fmt::format("object '{}': {}", where, problem));
    };
    // Must come first: the key lookups below throw their own errors on anything but an object.
    if (!node.is_object()) fail("an object node must be a JSON object");
    for (const auto& [key, value] : node.items()) {
        bool known = false;
        for (const char* k : kNodeKeys) known = known || key == k;
        if (!known || (key == "type" && !isRoot)) fail(fmt::format("unknown key \"{}\"", key));
    }
    auto expect = [&](const char* key, bool ok, const char* what) {
        if (node.contains(key) && !ok) fail(fmt::format("\"{}\" must be {}", key, what));
    };
    // The defaults are JSON values, so the lookup returns the raw value and a wrong type reaches
    // this check instead of throwing inside the conversion.
    expect("name", node.value("name", nlohmann::json("")).is_string(), "a text");
    expect("tag", node.value("tag", nlohmann::json("")).is_string(), "a text");
    expect("template", node.value("template", nlohmann::json("")).is_string(), "a resource path");
    expect("active", node.value("active", nlohmann::json(true)).is_boolean(), "true or false");
    // An unsigned number beyond int64_t turns negative in the conversion: 18446744073709551615
    // becomes -1 and fails the lower bound.
    if (node.contains("layer")) {
        const auto& l = node["layer"];
        // Compared in 64 bits: a large number must not wrap into the range.
        if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31) fail("\"layer\" must be 0..31");
    }
    for (const char* key : {"position", "rotation", "scale"}) {
        if (!node.contains(key)) continue;
        // Runs the real conversion and drops the result, so the accepted shapes are exactly those
        // the instantiator can read.
        try {
            (void)node[key].get<Vector3>();
        } catch (const std::exception& e) {
            fail(fmt::format("\"{}\": {}", key, e.what()));
        }
    }
    // Adds this node's own name for messages about its components and children; an unnamed child
    // shows as "?", as in "Hand/?".
    std::string here = Join(where, node.value("name", isRoot ? std::string() : std::string("?")));
    bool overrides = node.contains("template");
    if (node.contains("components")) {
        const auto& list = node["components"];
        if (!list.is_array()) fail("\"components\" must be an array");
        std::vector<std::string> names;
        for (const auto& entry : list) {
            // Must run before the type is read below, as it guarantees that the entry has a "type"
            // text.
            CheckComponent(entry, here, overrides);
            names.push_back(entry["type"].get<std::string>());
        }
        // Override entries patch components of the named template, so their order here says
        // nothing about the final order.
        if (!overrides) {
            try {
                registry_->CheckOrder(names);
            } catch (const std::exception& e) {
                fail(e.what());
            }
        }
    }
    if (node.contains("children")) {
        const auto& list = node["children"];
        if (!list.is_array()) fail("\"children\" must be an array");
        for (const auto& child : list) Check(child, here, false);
    }
}

// Checks the type name first, since the field table that judges the remaining keys comes from it.
// With overrideOnly the entry may list just the fields it changes, so required ones are not
// demanded.
void Template::CheckComponent(const nlohmann::json& entry, const std::string& where, bool overrideOnly) const {
    auto fail = [&](const std::string& problem) {
        throw std::invalid_argument(where.empty() ? problem : fmt::format("object '{}': {}", where, problem));
    };
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        fail("a component entry needs a \"type\" text");
    std::string typeName = entry["type"].get<std::string>();
    const ComponentRegistry::Type* type = registry_->Find(typeName);
    if (!type) fail(fmt::format("unknown component type \"{}\"", typeName));
    if (entry.contains("enabled") && !entry["enabled"].is_boolean())
        fail(fmt::format("component '{}': \"enabled\" must be true or false", typeName));
    // Values are tried on a scratch instance so that malformed ones fail at load.
    std::unique_ptr<Component> scratch = type->create();
    for (const auto& [key, value] : entry.items()) {
        if (key == "type" || key == "enabled") continue;
        const FieldTable::Entry* field = type->fields.Find(key);
        if (!field) fail(fmt::format("component '{}': unknown field \"{}\"", typeName, key));
        // No tree exists yet, so only the shape is checked; a path that leads nowhere shows up on
        // instantiation.
        if (field->reference) {
            if (!value.is_string() && !value.is_null())
                fail(fmt::format("component '{}': field \"{}\" must be a path in the tree or null", typeName, key));
            continue;
        }
        if (field->referenceList) {
            // Iterating a value that is not an array does no harm in nlohmann::json, and `paths`
            // is already false by then.
            bool paths = value.is_array();
            for (const auto& item : value) paths = paths && (item.is_string() || item.is_null());
            if (!paths)
                fail(fmt::format("component '{}': field \"{}\" must be a list of paths in the tree or nulls", typeName,
                                 key));
            continue;
        }
        try {
            field->read(*scratch, value);
        } catch (const std::exception& e) {
            fail(fmt::format("component '{}': field \"{}\": {}", typeName, key, e.what()));
        }
    }
    if (overrideOnly) return;
    for (const auto& f : type->fields.Entries()) {
        if (f.required && !entry.contains(f.name))
            fail(fmt::format("component '{}': missing field \"{}\"", typeName, f.name));
    }
}

}  // namespace engine
