#pragma once

#include <string>

#include "game/actors/Monster.h"
#include "game/testing/content/TestEntity.h"

// A monster for tests: the real monster, state machine included, with the
// test entity's journal of combat and cast calls and its hand-set stats.
class TestMonster : public TestEntityOf<Monster> {
public:
    static void DeclareFields(engine::FieldTable& fields) {
        Monster::DeclareFields(fields);
        DeclareMaxHealth<TestMonster>(fields);
    }
    std::string UpdateServer() override {
        ++updateServerCalls;
        return Monster::UpdateServer();
    }

protected:
    void UpdateClient() override { Monster::UpdateClient(); }
};
