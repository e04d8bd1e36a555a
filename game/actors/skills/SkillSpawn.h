#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine
class Entity;

// How the skill types put their effect objects into the world: a copy of the
// template at a place, filled by the skill, then spawned on the network.
class SkillSpawn {
public:
    // A copy of the template with the caster's effect-mount rotation, or none
    // (logged) when the template holds no T.
    template <class T>
    static T* Create(Entity& caster, const engine::Template& effect, engine::Vector3 at);
    // Spawns the filled copy on the caster's server.
    static void Spawn(Entity& caster, engine::GameObject& object);
    // The caster's effect mount's position (its own without a mount).
    static engine::Vector3 MountPosition(const Entity& caster);

private:
    static engine::GameObject& Instantiate(Entity& caster, const engine::Template& effect, engine::Vector3 at);
    static void Drop(Entity& caster, engine::GameObject& object, const char* component);
};

#include "engine/core/GameObject.h"

template <class T>
T* SkillSpawn::Create(Entity& caster, const engine::Template& effect, engine::Vector3 at) {
    engine::GameObject& object = Instantiate(caster, effect, at);
    T* made = object.GetComponent<T>();
    if (!made) Drop(caster, object, typeid(T).name());
    return made;
}
