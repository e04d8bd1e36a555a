#pragma once

#include <filesystem>
#include <string_view>

namespace engine::testing {

// Files of this source tree (scripts, test content), found from any working
// folder: a test binary run by hand from elsewhere reads the same files as under CTest.
class SourceTree {
public:
    static std::filesystem::path Root();
    // Root() / relativePath.
    static std::filesystem::path Path(std::string_view relativePath);
};

}  // namespace engine::testing
