#pragma once

#include "game/testing/content/ContentTest.h"

// Content tests of the actors: the content fixture on the actors' own small
// root (game/testing/actors/Resources), whose definitions the actor tests name.
class ActorContentTest : public ContentTest {
public:
    static constexpr const char* actorRoot = "game/testing/actors/Resources";

protected:
    void SetUp() override;
};
