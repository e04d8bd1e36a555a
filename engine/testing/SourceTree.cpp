/*
 * Resolves paths against a root compiled in as HANEUL_SOURCE_DIR, whatever the working folder.
 */
#include "engine/testing/SourceTree.h"

namespace engine::testing {

std::filesystem::path SourceTree::Root() { return HANEUL_SOURCE_DIR; }

std::filesystem::path SourceTree::Path(std::string_view relativePath) { return Root() / relativePath; }

}  // namespace engine::testing
