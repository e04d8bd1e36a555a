#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine::ui {

// Delivery of an event kind (a handler interface H) to components.
class EventDispatch {
public:
    // The enabled components of an active object that take H.
    template <class H>
    static std::vector<Handle<Component>> Takers(GameObject& object) {
        std::vector<Handle<Component>> out;
        if (!object.ActiveInHierarchy()) return out;
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& c = object.ComponentAt(i);
            if (c.Enabled() && dynamic_cast<H*>(&c)) out.emplace_back(&c);
        }
        return out;
    }

    // Calls every taker on the object; false when there is none. Takers
    // destroyed or disabled by an earlier one are skipped.
    template <class H, class F>
    static bool Execute(GameObject* object, F call) {
        if (!object) return false;
        auto takers = Takers<H>(*object);
        for (const Handle<Component>& h : takers) {
            Component* c = h.Get();
            if (c && c->Enabled() && c->GetGameObject().ActiveInHierarchy()) call(*dynamic_cast<H*>(c));
        }
        return !takers.empty();
    }

    // The nearest of the object and its ancestors with a taker of H.
    template <class H>
    static GameObject* FindTaker(GameObject* object) {
        for (GameObject* o = object; o; o = o->Parent()) {
            if (!Takers<H>(*o).empty()) return o;
        }
        return nullptr;
    }

    // Delivers to the nearest taker and returns it (null when none).
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* object, F call) {
        GameObject* target = FindTaker<H>(object);
        if (target) Execute<H>(target, call);
        return target;
    }
};

}  // namespace engine::ui
