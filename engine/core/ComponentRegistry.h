#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace engine {

// The component classes templates and scenes may name, by "type", with their
// authored fields. Modules register their classes from an explicit init
// function (static registration objects in a static library may be dropped by
// the linker):
//
//   void RegisterPhysicsComponents(engine::ComponentRegistry& r) {
//       r.Register<BoxCollider2D>("BoxCollider2D");   // calls BoxCollider2D::DeclareFields when present
//   }
//   RegisterPhysicsComponents(engine::ComponentRegistry::Global());
//
//   r.RequireOrder("NetworkTransform", "Player");     // templates must list NetworkTransform first
class ComponentRegistry {
public:
    struct Type {
        std::string name;
        std::type_index type;
        std::function<std::unique_ptr<Component>()> create;
        FieldTable fields;
    };

    static ComponentRegistry& Global();

    // Registers T (default-constructible) under a name; registering the same
    // class again returns the existing entry; another class under a taken name throws.
    template <class T>
    Type& Register(std::string name);

    const Type* Find(std::string_view name) const;
    const Type* Find(std::type_index type) const;
    // Throws std::invalid_argument naming the type when unknown.
    const Type& Get(std::string_view name) const;

    // On one object, components of `earlier` must come before those of `later`.
    void RequireOrder(std::string earlier, std::string later);
    // Throws std::invalid_argument when the component type names break an order rule.
    void CheckOrder(const std::vector<std::string>& typeNames) const;

private:
    template <class T, class = void>
    struct HasDeclareFields : std::false_type {};
    template <class T>
    struct HasDeclareFields<T, std::void_t<decltype(T::DeclareFields(std::declval<FieldTable&>()))>> : std::true_type {
    };

    Type* Insert(Type type);

    std::vector<std::unique_ptr<Type>> types_;
    std::vector<std::pair<std::string, std::string>> orders_;
};

template <class T>
ComponentRegistry::Type& ComponentRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(std::is_default_constructible_v<T>, "registered components need a default constructor");
    Type type{std::move(name), std::type_index(typeid(T)), [] { return Component::Make<T>(); }, {}};
    if constexpr (HasDeclareFields<T>::value) T::DeclareFields(type.fields);
    return *Insert(std::move(type));
}

}  // namespace engine
