/*
 * Pins down the results of the static helpers in Extensions and ExtensionMethods: name hashing,
 * text and number conversion, duplicate search and enum lookup. Expected values are literals
 * worked out beforehand, so a changed algorithm shows up as a failed comparison. Failing input
 * takes two forms: the text parsers return a fallback value, while numeric narrowing and enum
 * lookup throw. The enum tests run on a small local enumeration and on the real item categories.
 * No test depends on state left by another.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/content/ExtensionMethods.h"
#include "game/content/Extensions.h"

enum class TestColour { Red = 1, Green = 2, Blue = 4 };

// The specialisation sits at global scope because it must share a namespace with the EnumInfo
// template, and it must come before the first lookup on TestColour. An empty description, as Green
// has, makes the member's name stand in for it.
template <>
struct EnumInfo<TestColour> {
    static constexpr EnumMember<TestColour> members[] = {
        {TestColour::Red, "Red", "빨강"},
        {TestColour::Green, "Green", ""},
        {TestColour::Blue, "Blue", "Green"},  // a description may repeat another member's name
    };
};

namespace {

TEST(Extensions, StableHashCodeVectors) {
    // The hash starts at 23, which is therefore the result for empty text.
    static_assert(Extensions::GetStableHashCode("") == 23);
    // Each unit does hash * 31 + unit: 23 * 31 + 97 = 810, 810 * 31 + 98 = 25208, 25208 * 31 + 99
    // = 781547.
    static_assert(Extensions::GetStableHashCode("abc") == 781547);
    // Eight letters exceed 32 bits, so this value fixes the wrap-around into negative numbers.
    static_assert(Extensions::GetStableHashCode("abcdefgh") == -1657073253);
    EXPECT_EQ(Extensions::GetStableHashCode(u"abcdefgh"), -1657073253);
    // Case counts, so keys that differ only in case name different definitions.
    EXPECT_NE(Extensions::GetStableHashCode("Potion"), Extensions::GetStableHashCode("potion"));
    // Korean names hash over their UTF-16 units: '가' is U+AC00.
    EXPECT_EQ(Extensions::GetStableHashCode("가"), 44745);
    // Two units, not six UTF-8 bytes: (23 * 31 + 54620) * 31 + 44544 = 1759867. The UTF-16
    // overload must agree with it.
    EXPECT_EQ(Extensions::GetStableHashCode("한글"), 1759867);
    EXPECT_EQ(Extensions::GetStableHashCode(u"한글"), 1759867);
    // A character outside the basic plane counts as its two surrogates.
    EXPECT_EQ(Extensions::GetStableHashCode("\xF0\x9F\x98\x80"), 1795002);
    EXPECT_EQ(Extensions::GetStableHashCode(u"\xD83D\xDE00"), 1795002);
}

TEST(Extensions, ToIntTable) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Both 32-bit limits parse, and one step beyond either gives the fallback. Trailing characters
    // reject the whole text instead of yielding the digits before them.
    const Case cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"\t+42\n", 42},
        {"12a", 0},
        {"", 0},
        {"-", 0},
        {"  ", 0},
        {"1 2", 0},
        {"--1", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"0x10", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Extensions::ToInt(c.text), c.expected) << '"' << c.text << '"';
    // An explicit -1 tells the fallback apart from a parsed 0, which the table with its default of
    // 0 cannot do.
    EXPECT_EQ(Extensions::ToInt("bad", -1), -1);
}

TEST(Extensions, ToLongTable) {
    EXPECT_EQ(Extensions::ToLong(" 9223372036854775807"), INT64_MAX);
    EXPECT_EQ(Extensions::ToLong("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(Extensions::ToLong("9223372036854775808"), 0);
    // Above the 32-bit maximum, so it fails if the parse is ever narrowed to int32_t.
    EXPECT_EQ(Extensions::ToLong("3000000000"), 3000000000LL);
    EXPECT_EQ(Extensions::ToLong("1.5"), 0);
}

TEST(Extensions, FindDuplicatesInFirstAppearanceOrder) {
    std::vector<std::string> names{"A", "B", "A", "C", "B", "A"};
    auto duplicates = Extensions::FindDuplicates(names, [](const std::string& s) { return s; });
    // A occurs three times and B twice, yet each is listed once; C occurs once and drops out. The
    // extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(duplicates, (std::vector<std::string>{"A", "B"}));
    std::vector<std::string> unique{"A", "B"};
    EXPECT_TRUE(Extensions::FindDuplicates(unique, [](const std::string& s) { return s; }).empty());
    std::vector<int> numbers{10, 21, 30, 41};
    // The keys are compared, not the elements: four distinct numbers give the keys 0, 1, 0, 1, so
    // both parities are duplicates.
    auto byParity = Extensions::FindDuplicates(numbers, [](int n) { return n % 2; });
    EXPECT_EQ(byParity, (std::vector<int>{0, 1}));
}

TEST(Extensions, HasDuplicates) {
    EXPECT_TRUE(Extensions::HasDuplicates(std::vector<int>{1, 2, 1}));
    EXPECT_FALSE(Extensions::HasDuplicates(std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(Extensions::HasDuplicates(std::vector<int>{}));
}

// The int64_t braces select the integer overload rather than the float one. One step past either
// limit must throw instead of wrapping.
TEST(ExtensionMethods, ToInt32FromLong) {
    EXPECT_EQ(ExtensionMethods::ToInt32(int64_t{-2147483648LL}), INT32_MIN);
    EXPECT_EQ(ExtensionMethods::ToInt32(int64_t{2147483647}), INT32_MAX);
    EXPECT_THROW(ExtensionMethods::ToInt32(int64_t{2147483648LL}), std::overflow_error);
    EXPECT_THROW(ExtensionMethods::ToInt32(int64_t{-2147483649LL}), std::overflow_error);
}

TEST(ExtensionMethods, ToInt32FromFloatRoundsHalvesToEven) {
    struct Case {
        float value;
        int32_t expected;
    };
    // 0.49999997f is the largest float below one half; adding 0.5 and rounding down would wrongly
    // give 1. 2147483520 is the largest float below 2^31, so it is the last one that fits.
    const Case cases[] = {
        {2.5f, 2},   {3.5f, 4},        {-2.5f, -2},
        {-3.5f, -4}, {0.49999997f, 0}, {1.4f, 1},
        {1.6f, 2},   {-0.5f, 0},       {2147483520.0f, 2147483520},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionMethods::ToInt32(c.value), c.expected) << c.value;
    EXPECT_THROW(ExtensionMethods::ToInt32(2147483648.0f), std::overflow_error);
    EXPECT_THROW(ExtensionMethods::ToInt32(std::numeric_limits<float>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(ExtensionMethods::ToInt32(std::numeric_limits<float>::infinity()), std::overflow_error);
    // -2^31 is exactly representable as a float and is still in range, unlike +2^31 above.
    EXPECT_EQ(ExtensionMethods::ToInt32(-2147483648.0f), INT32_MIN);
}

TEST(ExtensionMethods, ToLongFromFloat) {
    EXPECT_EQ(ExtensionMethods::ToLong(2.5f), 2);
    EXPECT_EQ(ExtensionMethods::ToLong(1e10f), 10000000000LL);
    EXPECT_EQ(ExtensionMethods::ToLong(-9223372036854775808.0f), INT64_MIN);
    // 2^63 is one more than INT64_MAX, so the upper bound has to be exclusive, while -2^63 itself
    // converts.
    EXPECT_THROW(ExtensionMethods::ToLong(9223372036854775808.0f), std::overflow_error);
    EXPECT_THROW(ExtensionMethods::ToLong(std::numeric_limits<float>::quiet_NaN()), std::overflow_error);
}

}  // namespace

namespace {

TEST(ExtensionMethods, EnumDescriptions) {
    EXPECT_EQ(ExtensionMethods::GetDescription(TestColour::Red), "빨강");
    EXPECT_EQ(ExtensionMethods::GetDescription(TestColour::Green), "Green");
    // 3 is a legal value of the enum's underlying type but no listed member; the members are not
    // combined as flags.
    EXPECT_THROW(ExtensionMethods::GetDescription(static_cast<TestColour>(3)), std::invalid_argument);

    EXPECT_EQ(ExtensionMethods::GetValueFromDescription<TestColour>("빨강"), TestColour::Red);
    // Declaration order decides between Green's name and Blue's description.
    EXPECT_EQ(ExtensionMethods::GetValueFromDescription<TestColour>("Green"), TestColour::Green);
    // The try block is used to check the message, which EXPECT_THROW cannot do. FAIL records the
    // failure and returns if nothing is thrown.
    try {
        ExtensionMethods::GetValueFromDescription<TestColour>("Red");  // Red carries a description
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "Not found. (Parameter 'Red')");
    }
}

TEST(ExtensionMethods, ToEnumIgnoresCase) {
    EXPECT_EQ(ExtensionMethods::ToEnum<TestColour>("blue"), TestColour::Blue);
    EXPECT_EQ(ExtensionMethods::ToEnum<TestColour>("GREEN"), TestColour::Green);
    // Only member names are matched here, so Red's description is rejected.
    EXPECT_THROW(ExtensionMethods::ToEnum<TestColour>("빨강"), std::invalid_argument);
    EXPECT_THROW(ExtensionMethods::ToEnum<TestColour>(""), std::invalid_argument);
}

}  // namespace

namespace {

TEST(ExtensionMethods, ItemCategories) {
    // Built from its number, so the test also fixes the numeric values of the enumerations, not
    // just their names.
    auto staff = static_cast<SubCategory>(5);
    EXPECT_EQ(ExtensionMethods::GetDescription(staff), "지팡이");
    EXPECT_EQ(ExtensionMethods::GetCategoryOf(staff), static_cast<Category>(1));
    EXPECT_EQ(ExtensionMethods::GetDescription(ExtensionMethods::GetCategoryOf(staff)), "무기");
    EXPECT_TRUE(ExtensionMethods::IsSubcategoryOf(staff, Category::무기));
    EXPECT_FALSE(ExtensionMethods::IsSubcategoryOf(staff, Category::갑옷));
    // The parent of every sub-category.
    const Category expected[] = {Category::갑옷,   Category::갑옷, Category::갑옷, Category::갑옷,
                                 Category::무기,   Category::무기, Category::무기, Category::무기,
                                 Category::장신구, Category::기타, Category::기타, Category::기타};
    // The index is the numeric value: 0 to 3, 4 to 7, 8 alone, then 9 to 11. Reordering or
    // inserting a sub-category breaks this table.
    for (int32_t value = 0; value < 12; ++value)
        EXPECT_EQ(ExtensionMethods::GetCategoryOf(static_cast<SubCategory>(value)), expected[value]) << value;
    // "장신구" names a category and a sub-category; each lookup stays in its own enumeration.
    EXPECT_EQ(ExtensionMethods::GetValueFromDescription<SubCategory>("장신구"), SubCategory::장신구);
    EXPECT_EQ(ExtensionMethods::GetValueFromDescription<Category>("장신구"), Category::장신구);
}

TEST(ExtensionMethods, UndefinedSubCategoryHasNoCategory) {
    try {
        // 12 is the first value past the last sub-category, and the message must carry that
        // number.
        ExtensionMethods::GetCategoryOf(static_cast<SubCategory>(12));
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "SubCategory 12 has no category.");
    }
    // The error from the parent lookup passes through instead of turning into a plain false.
    EXPECT_THROW(ExtensionMethods::IsSubcategoryOf(static_cast<SubCategory>(-1), Category::기타),
                 std::invalid_argument);
}

}  // namespace
