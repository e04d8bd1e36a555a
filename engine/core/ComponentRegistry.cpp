/*
 * Keeps the component types that can be looked up by name or by class, and the rules for their
 * order on one object. Register builds an entry and passes it to Insert, which settles duplicates.
 * Lookups and order checks scan plain lists from the front.
 */
#include "engine/core/ComponentRegistry.h"

#include <stdexcept>

#include <fmt/format.h>

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::Type* ComponentRegistry::Insert(Type type) {
    for (auto& t : types_) {
        // A known name with the same class returns the old entry and drops the new one, fields
        // included.
        if (t->name != type.name) continue;
        if (t->type != type.type)
            throw std::invalid_argument(fmt::format("component type name '{}' is taken by another class", type.name));
        return t.get();
    }
    // Each entry has its own allocation, so pointers handed out stay valid as the vector grows.
    types_.push_back(std::make_unique<Type>(std::move(type)));
    return types_.back().get();
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& t : types_) {
        if (t->name == name) return t.get();
    }
    return nullptr;
}

// For a class registered under two names, the first registration is returned.
const ComponentRegistry::Type* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& t : types_) {
        if (t->type == type) return t.get();
    }
    return nullptr;
}

const ComponentRegistry::Type& ComponentRegistry::Get(std::string_view name) const {
    if (const Type* t = Find(name)) return *t;
    throw std::invalid_argument(fmt::format("unknown component type '{}'", name));
}

void ComponentRegistry::RequireOrder(std::string earlier, std::string later) {
    orders_.emplace_back(std::move(earlier), std::move(later));
}

void ComponentRegistry::CheckOrder(const std::vector<std::string>& names) const {
    for (const auto& [earlier, later] : orders_) {
        // With the rule NetworkTransform before Player, the list {Player, NetworkTransform} throws
        // at its second name. A list with only one of the two passes.
        bool seenLater = false;
        for (const auto& n : names) {
            if (n == later) seenLater = true;
            if (n == earlier && seenLater)
                throw std::invalid_argument(fmt::format("component '{}' must come before '{}'", earlier, later));
        }
    }
}

}  // namespace engine
