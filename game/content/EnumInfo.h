#pragma once

#include <span>
#include <string_view>
#include <type_traits>

// What C++ cannot ask an enumeration: its members in declaration order, their
// names and their display descriptions. An enumeration whose names or
// descriptions are looked up specialises EnumInfo:
//
//     template <> struct EnumInfo<Category> {
//         static constexpr EnumMember<Category> members[] = {
//             {Category::무기, "무기", "무기"}, ...};
//     };
//
// An empty description means the member carries none.
template <typename T>
struct EnumMember {
    T value;
    std::string_view name;
    std::string_view description;
};

template <typename T>
struct EnumInfo;

template <typename T>
concept DescribedEnum = std::is_enum_v<T> && requires {
    EnumInfo<T>::members;
};

template <DescribedEnum T>
constexpr std::span<const EnumMember<T>> EnumMembers() {
    return EnumInfo<T>::members;
}
