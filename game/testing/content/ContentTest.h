#pragma once

#include <gtest/gtest.h>

// Fixture of tests that reach the content dictionaries: they load from the
// test content root (game/testing/content/Resources, from the source tree),
// with the test skill types and the add-on types loadable and the test actors ("TestPet",
// "TestMonster") usable in templates. The dictionaries are built once per
// process, so every such test shares this one root.
class ContentTest : public ::testing::Test {
public:
    static constexpr const char* root = "game/testing/content/Resources";

protected:
    void SetUp() override;
    void TearDown() override;
};
