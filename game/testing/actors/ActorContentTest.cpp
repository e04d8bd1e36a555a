#include "game/testing/actors/ActorContentTest.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/testing/SourceTree.h"
#include "game/actors/interest/InterestComponents.h"
#include "game/actors/movement/MovementComponents.h"
#include "game/actors/skills/ActorContentTypes.h"
#include "game/content/ContentLoader.h"

void ActorContentTest::SetUp() {
    ContentTest::SetUp();
    ActorContentTypes::RegisterAll();
    // The actor templates carry their movement and interest components.
    MovementComponents::Register(engine::ComponentRegistry::Global());
    InterestComponents::Register(engine::ComponentRegistry::Global());
    // And their colliders (the pet template's, read when a pet item is made).
    engine::physics::RegisterPhysicsComponents(engine::ComponentRegistry::Global());
    ContentLoader::SetRoot(engine::testing::SourceTree::Path(actorRoot));
}
