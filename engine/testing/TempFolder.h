#pragma once

#include <filesystem>
#include <string_view>

namespace engine::testing {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. For tests that need files (assets, preferences).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes a file (folders made as needed) and returns its full path.
    std::filesystem::path Write(std::string_view relativePath, std::string_view content) const;

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
