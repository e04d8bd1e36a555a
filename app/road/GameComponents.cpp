#include "app/road/GameComponents.h"

#include <mutex>

#include "engine/core/ComponentRegistry.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "game/actors/interest/InterestComponents.h"
#include "game/actors/movement/MovementComponents.h"
#include "game/actors/skills/ActorContentTypes.h"

void GameComponents::RegisterAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ComponentRegistry& components = engine::ComponentRegistry::Global();
        engine::net::NetworkIdentity::Register(components);
        engine::render::RegisterRenderComponents(components);
        engine::physics::RegisterPhysicsComponents(components);
        ActorContentTypes::RegisterAll();
        MovementComponents::Register(components);
        InterestComponents::Register(components);
    });
}
