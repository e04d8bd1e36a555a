/*
 * Runs a server on the stepped scene's clock around each test, setting the clock before the start
 * and stopping the server before the content fixture is torn down.
 */
#include "game/testing/actors/CombatWorld.h"

void CombatWorld::SetUp() {
    ActorContentTest::SetUp();
    server.clock = &world.clock;
    server.Start(false, 0);
}

void CombatWorld::TearDown() {
    server.Stop();
    ActorContentTest::TearDown();
}
