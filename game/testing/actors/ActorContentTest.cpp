#include "game/testing/actors/ActorContentTest.h"

#include "engine/testing/SourceTree.h"
#include "game/content/ContentLoader.h"

void ActorContentTest::SetUp() {
    ContentTest::SetUp();
    ContentLoader::SetRoot(engine::testing::SourceTree::Path(actorRoot));
}
