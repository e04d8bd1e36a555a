#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A content file that cannot be used (unreadable, broken JSON, unknown "type",
// a missing or malformed field). The message starts with the file.
class AssetError : public std::runtime_error {
public:
    AssetError(std::string file, const std::string& problem)
        : std::runtime_error(file + ": " + problem), file_(std::move(file)) {}
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

}  // namespace engine
