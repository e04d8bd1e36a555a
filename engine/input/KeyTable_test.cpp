/*
 * Checks the key table against SDL's constants and against the names SDL itself reports. Codes,
 * names and JSON values are each tried with entries that exist and with ones that must come back
 * as SDLK_UNKNOWN.
 */
#include "engine/input/KeyTable.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine::input {
namespace {

TEST(KeyTable, AuthoredCodesMapToSdlKeys) {
    struct Case {
        int code;
        Key key;
    };
    // 109 and 77 are the two cases of one letter and must give one key; 282 and 296 are the ends
    // of the function key run, and the last three codes have no entry.
    const Case cases[] = {
        {13, SDLK_RETURN}, {271, SDLK_KP_ENTER}, {303, SDLK_RSHIFT}, {304, SDLK_LSHIFT}, {27, SDLK_ESCAPE},
        {9, SDLK_TAB},     {109, SDLK_m},        {110, SDLK_n},      {77, SDLK_m},       {48, SDLK_0},
        {49, SDLK_1},      {32, SDLK_SPACE},     {282, SDLK_F1},     {296, SDLK_F15},    {256, SDLK_KP_0},
        {273, SDLK_UP},    {276, SDLK_LEFT},     {0, SDLK_UNKNOWN},  {-3, SDLK_UNKNOWN}, {9999, SDLK_UNKNOWN},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyTable::FromCode(c.code), c.key) << "code " << c.code;
}

TEST(KeyTable, NamesAreSdlNamesInAnyCase) {
    EXPECT_EQ(KeyTable::FromName("Return"), SDLK_RETURN);
    EXPECT_EQ(KeyTable::FromName("keypad enter"), SDLK_KP_ENTER);
    EXPECT_EQ(KeyTable::FromName("Left Shift"), SDLK_LSHIFT);
    EXPECT_EQ(KeyTable::FromName("m"), SDLK_m);
    EXPECT_EQ(KeyTable::FromName("M"), SDLK_m);
    EXPECT_EQ(KeyTable::FromName("Escape"), SDLK_ESCAPE);
    EXPECT_EQ(KeyTable::FromName(""), SDLK_UNKNOWN);
    EXPECT_EQ(KeyTable::FromName("NoSuchKey"), SDLK_UNKNOWN);
}

TEST(KeyTable, EveryTableNameIsTheOneSdlGives) {
    int known = 0;
    // 400 lies beyond the highest code in the table, 319.
    for (int code = 0; code < 400; ++code) {
        Key key = KeyTable::FromCode(code);
        if (key == SDLK_UNKNOWN) continue;
        ++known;
        EXPECT_EQ(KeyTable::Name(key), SDL_GetKeyName(key)) << "code " << code;
        EXPECT_EQ(KeyTable::FromName(SDL_GetKeyName(key)), key) << "code " << code;
    }
    // Guards against the loop passing because it skipped nearly everything; the table holds 159
    // codes.
    EXPECT_GT(known, 150);
}

TEST(KeyTable, AuthoredJsonValues) {
    EXPECT_EQ(KeyTable::FromJson(nlohmann::json(271)), SDLK_KP_ENTER);
    EXPECT_EQ(KeyTable::FromJson(nlohmann::json("Tab")), SDLK_TAB);
    // A JSON boolean is not an integer, so true must not be read as code 1.
    EXPECT_EQ(KeyTable::FromJson(nlohmann::json(true)), SDLK_UNKNOWN);
    EXPECT_EQ(KeyTable::FromJson(nlohmann::json()), SDLK_UNKNOWN);
}

}  // namespace
}  // namespace engine::input
