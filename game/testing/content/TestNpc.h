#pragma once

#include <string>

#include "game/actors/Npc.h"
#include "game/testing/content/TestEntity.h"

// A non-player character for tests, with its real walking state machine.
class TestNpc : public TestEntityOf<Npc> {
public:
    std::string UpdateServer() override {
        ++updateServerCalls;
        return Npc::UpdateServer();
    }

protected:
    void UpdateClient() override { Npc::UpdateClient(); }
};
