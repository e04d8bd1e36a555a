#pragma once

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/content/Category.h"
#include "game/content/EnumInfo.h"

// Checked numeric conversions shared by content values and actor code.
// Out-of-range results are errors (std::overflow_error), never silent wraps.
struct ExtensionMethods {
    // Range-checked narrowing of a 64-bit integer.
    static int32_t ToInt32(int64_t value);

    // Rounds to the nearest integer with halves to even, after widening to double.
    // NaN or a rounded result outside int32 throws std::overflow_error.
    static int32_t ToInt32(float value);

    // The same rounding into 64 bits.
    static int64_t ToLong(float value);

    // The parent category tagged on the sub-category. A value that is no
    // member throws std::invalid_argument "SubCategory <value> has no category.".
    static ::Category GetCategoryOf(SubCategory subCategory);
    static bool IsSubcategoryOf(SubCategory subCategory, ::Category category);

    // The member's description, or its name when it carries none. A value that
    // is no member throws std::invalid_argument.
    template <DescribedEnum T>
    static std::string GetDescription(T value) {
        for (const EnumMember<T>& member : EnumMembers<T>())
            if (member.value == value)
                return std::string(member.description.empty() ? member.name : member.description);
        throw std::invalid_argument("GetDescription: " + std::to_string(static_cast<long long>(value)) +
                                    " is not a member");
    }

    // The first member, in declaration order, whose description (or name, for
    // a member without one) equals the text exactly. None: std::invalid_argument
    // "Not found." naming the text.
    template <DescribedEnum T>
    static T GetValueFromDescription(std::string_view text) {
        for (const EnumMember<T>& member : EnumMembers<T>())
            if ((member.description.empty() ? member.name : member.description) == text) return member.value;
        throw std::invalid_argument("Not found. (Parameter '" + std::string(text) + "')");
    }

    // The member whose name equals the text, ignoring letter case.
    template <DescribedEnum T>
    static T ToEnum(std::string_view text) {
        auto sameIgnoringCase = [](std::string_view a, std::string_view b) {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                    return false;
            return true;
        };
        for (const EnumMember<T>& member : EnumMembers<T>())
            if (sameIgnoringCase(member.name, text)) return member.value;
        throw std::invalid_argument("Requested value '" + std::string(text) + "' was not found.");
    }
};
