#include "game/testing/actors/ActorContentTest.h"

#include "game/content/ContentLoader.h"

void ActorContentTest::SetUp() {
    ContentTest::SetUp();
    ContentLoader::SetRoot(actorRoot);
}
