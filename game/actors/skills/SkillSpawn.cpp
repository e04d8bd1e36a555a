/*
 * Creates effect objects in the caster's scene and puts them on its server. Instantiate and Drop
 * serve the Create template in the header, and Spawn is a separate last step so that a skill can
 * fill in the copy between the two.
 */
#include "game/actors/skills/SkillSpawn.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "game/actors/Entity.h"

engine::Vector3 SkillSpawn::MountPosition(const Entity& caster) {
    engine::Transform* mount = caster.effectMount();
    return mount ? mount->Position() : caster.GetTransform().Position();
}

engine::GameObject& SkillSpawn::Instantiate(Entity& caster, const engine::Template& effect, engine::Vector3 at) {
    engine::Transform* mount = caster.effectMount();
    // Without a mount the copy gets a zero rotation, not the caster's own.
    engine::Vector3 rotation = mount ? mount->EulerAngles() : engine::Vector3{};
    engine::GameObject& object = caster.GetScene().Instantiate(effect, at, rotation);
    // Drop reads this path back to name the template in its warning.
    object.SetTemplatePath(effect.ResourcePath());
    return object;
}

void SkillSpawn::Drop(Entity& caster, engine::GameObject& object, const char* component) {
    // Logged before Destroy because the text is read from the object.
    engine::Log::Warning(object.TemplatePath() + ": the effect template holds no " + component);
    caster.GetScene().Destroy(object);
}

void SkillSpawn::Spawn(Entity& caster, engine::GameObject& object) {
    engine::net::NetworkServer* server = caster.Identity().Server();
    if (!server) throw std::logic_error("SkillSpawn: the caster " + caster.Name() + " is not spawned on a server");
    server->Spawn(object);
}
