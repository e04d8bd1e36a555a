#pragma once

#include "game/testing/content/ContentTest.h"

// Content tests of the actors: the content fixture on the actors' own small
// root (game/testing/content/Actors/Resources), whose definitions the actor tests name,
// with the actors' own skill types loadable.
class ActorContentTest : public ContentTest {
public:
    static constexpr const char* actorRoot = "game/testing/content/Actors/Resources";

protected:
    void SetUp() override;
};
