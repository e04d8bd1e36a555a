#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/JsonMath.h"

namespace engine {

// The authored fields of a component class, declared once per class since C++
// has no reflection. Values convert through nlohmann (numbers, bools, texts,
// enums as numbers, vectors as arrays, containers, and any type with its own
// from_json/to_json). Handle fields are references inside the template tree,
// written as a path of child names from the template's root ("" = the root,
// "Body/Head"), and bound after the whole tree is built; a vector of handles is
// a list of such paths (null for an empty entry).
//
//   class Monster : public Entity {
//   public:
//       static void DeclareFields(engine::FieldTable& f) {
//           Entity::DeclareFields(f);              // inherited fields first
//           f.Field("moveSpeed", &Monster::moveSpeed);
//           f.Required("level", &Monster::level);  // absence is an asset error
//           f.Field("weapon", &Monster::weapon);   // Handle<Weapon>: "Body/Weapon"
//           f.Field("posts", &Monster::posts);     // ["Posts/A", "Posts/B"]
//       }
//       float moveSpeed = 2;
//       int level = 1;
//       engine::Handle<Weapon> weapon;
//       std::vector<engine::Handle<engine::GameObject>> posts;
//   };
class FieldTable {
public:
    struct Entry {
        std::string name;
        bool required = false;
        bool reference = false;
        bool referenceList = false;
        // Value fields: read from / write to JSON.
        std::function<void(Component&, const nlohmann::json&)> read;
        std::function<nlohmann::json(const Component&)> write;
        // Reference fields: bind to the object found by path under root (nullptr = none).
        std::function<void(Component&, GameObject* target)> bind;
        std::function<const GameObject*(const Component&)> target;
        // Reference list fields: bind to the objects found by the paths, in order.
        std::function<void(Component&, const std::vector<GameObject*>& targets)> bindList;
        std::function<std::vector<const GameObject*>(const Component&)> targetList;
    };

    template <class C, class U>
    FieldTable& Field(std::string name, U C::*member) {
        return Add<C, U>(std::move(name), member, false);
    }
    template <class C, class U>
    FieldTable& Required(std::string name, U C::*member) {
        return Add<C, U>(std::move(name), member, true);
    }

    // A field read and written by the class's own functions, e.g. a resource path
    // resolved through the game's content loader:
    //   f.Custom<Npc>("offer", [](Npc& n, const nlohmann::json& j) { n.offer = Items::Find(j); },
    //                 [](const Npc& n) { return nlohmann::json(n.offer ? n.offer->path : ""); });
    template <class C>
    FieldTable& Custom(std::string name, std::function<void(C&, const nlohmann::json&)> read,
                       std::function<nlohmann::json(const C&)> write, bool required = false) {
        static_assert(std::is_base_of_v<Component, C>, "fields belong to components");
        Entry e;
        e.name = std::move(name);
        e.required = required;
        e.read = [read = std::move(read)](Component& c, const nlohmann::json& j) { read(static_cast<C&>(c), j); };
        e.write = [write = std::move(write)](const Component& c) { return write(static_cast<const C&>(c)); };
        Put(std::move(e));
        return *this;
    }

    const Entry* Find(std::string_view name) const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    template <class T>
    struct IsHandle : std::false_type {};
    template <class T>
    struct IsHandle<Handle<T>> : std::true_type {
        using Target = T;
    };

    template <class T>
    struct IsHandleList : std::false_type {};
    template <class T>
    struct IsHandleList<std::vector<Handle<T>>> : std::true_type {
        using Target = T;
    };

    // The handle bound to the target's T (the object itself for GameObject), and back.
    template <class T>
    static Handle<T> HandleTo(GameObject* target) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return Handle<GameObject>(target);
        } else {
            return Handle<T>(target ? target->GetComponent<T>() : nullptr);
        }
    }
    template <class T>
    static const GameObject* ObjectOf(const Handle<T>& handle) {
        auto* t = handle.Get();
        if constexpr (std::is_same_v<T, GameObject>) {
            return t;
        } else {
            return t ? &t->GetGameObject() : nullptr;
        }
    }

    template <class C, class U>
    FieldTable& Add(std::string name, U C::*member, bool required);
    void Put(Entry entry);

    std::vector<Entry> entries_;
};

template <class C, class U>
FieldTable& FieldTable::Add(std::string name, U C::*member, bool required) {
    static_assert(std::is_base_of_v<Component, C>, "fields belong to components");
    Entry e;
    e.name = std::move(name);
    e.required = required;
    if constexpr (IsHandle<U>::value) {
        using T = typename IsHandle<U>::Target;
        e.reference = true;
        e.bind = [member](Component& c, GameObject* target) { static_cast<C&>(c).*member = HandleTo<T>(target); };
        e.target = [member](const Component& c) { return ObjectOf(static_cast<const C&>(c).*member); };
    } else if constexpr (IsHandleList<U>::value) {
        using T = typename IsHandleList<U>::Target;
        e.referenceList = true;
        e.bindList = [member](Component& c, const std::vector<GameObject*>& targets) {
            U& list = static_cast<C&>(c).*member;
            list.clear();
            for (GameObject* target : targets) list.push_back(HandleTo<T>(target));
        };
        e.targetList = [member](const Component& c) {
            std::vector<const GameObject*> targets;
            for (const Handle<T>& handle : static_cast<const C&>(c).*member) targets.push_back(ObjectOf(handle));
            return targets;
        };
    } else {
        e.read = [member](Component& c, const nlohmann::json& j) { j.get_to(static_cast<C&>(c).*member); };
        e.write = [member](const Component& c) { return nlohmann::json(static_cast<const C&>(c).*member); };
    }
    Put(std::move(e));
    return *this;
}

}  // namespace engine
