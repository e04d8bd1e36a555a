#include "game/testing/actors/ActorContentTest.h"

#include "engine/testing/SourceTree.h"
#include "game/actors/skills/ActorContentTypes.h"
#include "game/content/ContentLoader.h"

void ActorContentTest::SetUp() {
    ContentTest::SetUp();
    ActorContentTypes::RegisterAll();
    ContentLoader::SetRoot(engine::testing::SourceTree::Path(actorRoot));
}
