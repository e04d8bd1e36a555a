/*
 * Makes a folder named from the process id and a counter, fills it on request and deletes it with
 * the object.
 */
#include "engine/testing/TempFolder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            base / ("haneul-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        // False means the name already exists, perhaps left by an earlier process with the same
        // id, so the next counter value is tried.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("TempFolder: cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempFolder::Write(std::string_view relativePath, std::string_view content) const {
    // The path must be relative, since an absolute one would replace path_ here.
    fs::path file = path_ / fs::path(relativePath);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("TempFolder: cannot write " + file.string());
    return file;
}

}  // namespace engine::testing
