#pragma once

#include <string>
#include <string_view>

namespace engine {

// Version-4 GUIDs from the operating system's entropy, lower-case 8-4-4-4-12.
class Guid {
public:
    static std::string NewV4();
    // True for the lower-case 8-4-4-4-12 form with version 4 and the RFC variant.
    static bool IsV4(std::string_view text);
};

}  // namespace engine
