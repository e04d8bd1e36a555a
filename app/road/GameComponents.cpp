/*
 * Fills the global component registry with the engine's types and then the game's, and adds the
 * installer that gives new worlds their party and guild tables. The whole list runs once for the
 * process, however often it is asked for.
 */
#include "app/road/GameComponents.h"

#include <mutex>

#include "engine/core/ComponentRegistry.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Monster.h"
#include "game/actors/Npc.h"
#include "game/actors/Pet.h"
#include "game/actors/Player.h"
#include "game/actors/interest/InterestComponents.h"
#include "game/actors/movement/MovementComponents.h"
#include "game/actors/skills/ActorContentTypes.h"
#include "game/addons/AddonContentTypes.h"
#include "game/client/ClientComponents.h"
#include "game/features/FeatureTables.h"
#include "game/login/LoginComponents.h"

void GameComponents::RegisterAll() {
    // Callers that come while the first is still registering wait for it, so none goes on with a
    // half-filled registry. If a registration throws, the flag stays unset and the next call runs
    // the list from the top.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ComponentRegistry& components = engine::ComponentRegistry::Global();
        engine::net::NetworkIdentity::Register(components);
        engine::render::RegisterRenderComponents(components);
        engine::physics::RegisterPhysicsComponents(components);
        ActorContentTypes::RegisterAll();
        MovementComponents::Register(components);
        InterestComponents::Register(components);
        LoginComponents::Register(components);
        // The string is the name content files use for the type, so renaming one breaks the files
        // that hold it.
        components.Register<Player>("Player");
        components.Register<Monster>("Monster");
        components.Register<Npc>("Npc");
        components.Register<Pet>("Pet");
        AddonContentTypes::RegisterAll();
        // Registered on every side; presentation runs only on instances a client sees.
        RegisterClientComponents(components);
        // Every world made from now on gets its own party and guild tables.
        ActorWorld::SetInstaller("features", [](ActorWorld& world) { FeatureTables::Install(world); });
    });
}
