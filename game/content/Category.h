#pragma once

#include <cstdint>

#include "game/content/EnumInfo.h"

// Item groups of the item definitions and the auction-house browse tree. The
// member names are the display texts, and each member carries the same text
// as its description.
enum class Category : int32_t {
    갑옷 = 0,
    무기 = 1,
    장신구 = 2,
    기타 = 3,
};

enum class SubCategory : int32_t {
    머리 = 0,
    상의 = 1,
    하의 = 2,
    신발 = 3,
    검 = 4,
    지팡이 = 5,
    단검 = 6,
    책 = 7,
    장신구 = 8,
    포션 = 9,
    스크롤 = 10,
    재료 = 11,
};

// The tag that names a sub-category's parent category.
class SubCategoryOf {
public:
    constexpr explicit SubCategoryOf(::Category category) : category(category) {}
    constexpr ::Category Category() const { return category; }

private:
    ::Category category;
};

template <>
struct EnumInfo<Category> {
    static constexpr EnumMember<Category> members[] = {
        {Category::갑옷, "갑옷", "갑옷"},
        {Category::무기, "무기", "무기"},
        {Category::장신구, "장신구", "장신구"},
        {Category::기타, "기타", "기타"},
    };
};

template <>
struct EnumInfo<SubCategory> {
    static constexpr EnumMember<SubCategory> members[] = {
        {SubCategory::머리, "머리", "머리"},
        {SubCategory::상의, "상의", "상의"},
        {SubCategory::하의, "하의", "하의"},
        {SubCategory::신발, "신발", "신발"},
        {SubCategory::검, "검", "검"},
        {SubCategory::지팡이, "지팡이", "지팡이"},
        {SubCategory::단검, "단검", "단검"},
        {SubCategory::책, "책", "책"},
        {SubCategory::장신구, "장신구", "장신구"},
        {SubCategory::포션, "포션", "포션"},
        {SubCategory::스크롤, "스크롤", "스크롤"},
        {SubCategory::재료, "재료", "재료"},
    };
    // The SubCategoryOf tag of each member, in member order.
    static constexpr SubCategoryOf parents[] = {
        SubCategoryOf(Category::갑옷), SubCategoryOf(Category::갑옷), SubCategoryOf(Category::갑옷),
        SubCategoryOf(Category::갑옷), SubCategoryOf(Category::무기), SubCategoryOf(Category::무기),
        SubCategoryOf(Category::무기), SubCategoryOf(Category::무기), SubCategoryOf(Category::장신구),
        SubCategoryOf(Category::기타), SubCategoryOf(Category::기타), SubCategoryOf(Category::기타),
    };
    static_assert(std::size(members) == std::size(parents));
};
