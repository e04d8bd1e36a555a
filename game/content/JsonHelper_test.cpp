/*
 * Checks that JsonHelper writes an array under "Items", reads it back, and tells absent content
 * from malformed content.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/content/JsonHelper.h"

namespace {

struct Listing {
    std::string name;
    int64_t price = 0;
};
// Supplies the conversions that ToJson and FromJson need for a vector of Listing.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Listing, name, price)

TEST(JsonHelper, RoundTripThroughTheItemsWrapper) {
    std::vector<Listing> listings{{"검", 100}, {"Potion", 5}};
    std::string json = JsonHelper::ToJson(listings);
    // Exact text can be compared because nlohmann::json sorts object keys by default, and dump()
    // leaves UTF-8 text unescaped.
    EXPECT_EQ(json, R"({"Items":[{"name":"검","price":100},{"name":"Potion","price":5}]})");
    auto back = JsonHelper::FromJson<Listing>(json);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, "검");
    EXPECT_EQ(back[1].price, 5);
}

TEST(JsonHelper, EmptyAndMissingItems) {
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{}), R"({"Items":[]})");
    EXPECT_TRUE(JsonHelper::FromJson<int>(R"({"Items":[]})").empty());
    EXPECT_TRUE(JsonHelper::FromJson<int>(R"({"Other":1})").empty());
    EXPECT_TRUE(JsonHelper::FromJson<int>(R"({"Items":null})").empty());
}

TEST(JsonHelper, TextThatIsNotAnObjectIsAnError) {
    EXPECT_THROW(JsonHelper::FromJson<int>("[1,2]"), std::invalid_argument);
    EXPECT_THROW(JsonHelper::FromJson<int>("{broken"), nlohmann::json::parse_error);
    // "Items" is present and not null, so the failure comes from converting a string to a vector.
    EXPECT_THROW(JsonHelper::FromJson<int>(R"({"Items":"x"})"), nlohmann::json::type_error);
}

}  // namespace
