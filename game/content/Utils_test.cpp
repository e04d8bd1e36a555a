/*
 * Checks the duration text, password hash, noun search, direction and clamp helpers, mostly with
 * tables of inputs and expected results. The rows concentrate on boundaries: rounding, the largest
 * duration, the shortest salt and the ends of the syllable block. The table loops stream the input
 * into the failure message, so a failing row can be recognised.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "game/content/Utils.h"

namespace {

TEST(Utils, PrettySecondsTable) {
    struct Case {
        float seconds;
        const char* expected;
    };
    // Seconds become whole milliseconds before they are split. 3661.25 is 3661250 ms: 1 hour, 1
    // minute, 1 second and 250 ms, of which the tenths digit 2 is shown. Any leftover milliseconds
    // bring in the decimal form, so 1 ms reads " 0.0s".
    const Case cases[] = {
        {90.0f, " 1m 30s"}, {1.5f, " 1.5s"},
        {3600.0f, " 1h"},   {86400.0f + 3600.0f + 60.0f + 1.0f, "1d 1h 1m 1s"},
        {0.05f, " 0.0s"},   {59.99f, " 59.9s"},  // tenths are truncated
        {60.0f, " 1m"},     {0.0f, "0s"},
        {-5.0f, "0s"},      {-90.0f, "0s"},
        {0.0004f, "0s"},     // under half a millisecond rounds to zero
        {0.0005f, " 0.0s"},  // half a millisecond rounds away from zero
        {172800.0f, "2d"},  {3661.25f, " 1h 1m 1.2s"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::PrettySeconds(c.seconds), c.expected) << c.seconds;
}

TEST(Utils, PrettySecondsOfAnAbsurdDurationIsATextNotAnError) {
    struct Case {
        float seconds;
        const char* expected;
    };
    // The nearest float to 9.2e11 is 920000004096, which accounts for the 4h 41m 36s after the
    // days.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), "0s"},
        {-std::numeric_limits<float>::infinity(), "0s"},
        {-1e30f, "0s"},
        {std::numeric_limits<float>::infinity(), "∞"},
        {1e30f, "∞"},
        {std::numeric_limits<float>::max(), "∞"},
        // Just under the bound is still counted.
        {9.2e11f, "10648148d 4h 41m 36s"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::PrettySeconds(c.seconds), c.expected) << c.seconds;
}

TEST(Utils, PBKDF2HashVectors) {
    const std::string userId = "g1234567890";
    // The fixed result pins the digest, iteration count and key length together; changing one of
    // them changes the hash.
    EXPECT_EQ(Utils::PBKDF2Hash(userId, "ABCDEFGHIJKLMNOP" + userId), "55568BCB49C1BAAD074E055EB8F2CE48CFFCDC48");
    EXPECT_EQ(Utils::PBKDF2Hash("password", "saltsalt").size(), 40u);
    // The salts differ in the case of one letter, which is enough to change the hash.
    EXPECT_NE(Utils::PBKDF2Hash("password", "saltsalt"), Utils::PBKDF2Hash("password", "saltsalT"));
}

TEST(Utils, PBKDF2HashSaltUnderEightBytesIsAnArgumentError) {
    EXPECT_THROW(Utils::PBKDF2Hash("x", "1234567"), std::invalid_argument);
    EXPECT_NO_THROW(Utils::PBKDF2Hash("x", "12345678"));
    // Three Korean syllables are 9 UTF-8 bytes: long enough.
    EXPECT_NO_THROW(Utils::PBKDF2Hash("x", "한글자"));
    // Two syllables take 6 bytes, so the limit counts bytes and not characters.
    EXPECT_THROW(Utils::PBKDF2Hash("x", "한글"), std::invalid_argument);
}

TEST(Utils, ParseLastNounTable) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Where several nouns match, the last one wins. In the final row the match ends before X, and
    // X has no syllable in front of it to begin another.
    const Case cases[] = {
        {"", ""},
        {"no match here", ""},
        {"철Sword", "철Sword"},
        {"철Sword and 금Ring", "금Ring"},
        {"철S", "철S"},
        {"철sword", ""},        // the capital letter is required
        {"검Xyz123", "검Xyz"},  // lower-case letters only
        {"가A 힣Bc", "힣Bc"},   // both ends of the syllable block
        {"ㄱA", ""},            // a lone consonant is not a syllable
        {"철SwordX", "철Sword"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::ParseLastNoun(c.text), c.expected) << c.text;
}

TEST(Utils, OrthonormalVector2) {
    using engine::Vector2;
    // The y part has no influence: with x at 0 the default comes back even though y is 5.
    EXPECT_EQ(Utils::OrthonormalVector2({0, 5}, {1, 0}), Vector2(1, 0));
    EXPECT_EQ(Utils::OrthonormalVector2({0, 5}, {0, -1}), Vector2(0, -1));
    // Even a small x of -0.1 gives a full unit step.
    EXPECT_EQ(Utils::OrthonormalVector2({-0.1f, 5}, {1, 0}), Vector2(-1, 0));
    EXPECT_EQ(Utils::OrthonormalVector2({3, -7}, {0, 0}), Vector2(1, 0));
}

TEST(Utils, Clamp) {
    EXPECT_EQ(Utils::Clamp(5, 10, 20), 10);
    EXPECT_EQ(Utils::Clamp(25, 10, 20), 20);
    EXPECT_EQ(Utils::Clamp(15, 10, 20), 15);
    // Both bounds are inclusive, so a value equal to the minimum passes unchanged.
    EXPECT_EQ(Utils::Clamp(10, 10, 20), 10);
}

}  // namespace
