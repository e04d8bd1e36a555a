#pragma once

#include <filesystem>
#include <string_view>

#include <gtest/gtest.h>

// Fixture of tests that reach the content dictionaries: they load from the
// test content root (Root(), game/testing/content/Resources of the source tree),
// with the test skill types and the add-on types loadable and the test actors ("TestPet",
// "TestMonster") usable in templates. The dictionaries are built once per
// process, so every such test shares this one root.
class ContentTest : public ::testing::Test {
public:
    // A folder of the test content tree (game/testing/content), from any working folder.
    static std::filesystem::path Content(std::string_view folder);
    static std::filesystem::path Root() { return Content("Resources"); }

protected:
    void SetUp() override;
    void TearDown() override;
};
