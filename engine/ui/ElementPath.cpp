/*
 * Follows a path of child names one level at a time. Find and Get share the same walk; Get also
 * asks it for the missing name, to put in its exception.
 */
#include "engine/ui/ElementPath.h"

#include "engine/core/GameObject.h"

#include <stdexcept>
#include <string>

namespace engine::ui {
namespace {

GameObject* Walk(GameObject& from, std::string_view path, std::string* missing) {
    GameObject* at = &from;
    size_t pos = 0;
    while (at && pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string_view part =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        // Empty parts are skipped, so "/A//B/" leads where "A/B" does and an empty path gives the
        // starting object.
        if (!part.empty()) {
            GameObject* next = at->FindChild(part);
            if (!next && missing) *missing = std::string(part);
            // A null here ends the loop, so missing holds the first name that failed.
            at = next;
        }
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return at;
}

}  // namespace

GameObject* ElementPath::Find(GameObject& from, std::string_view path) { return Walk(from, path, nullptr); }

GameObject& ElementPath::Get(GameObject& from, std::string_view path) {
    std::string missing;
    GameObject* found = Walk(from, path, &missing);
    if (!found) {
        throw std::out_of_range("no element \"" + missing + "\" on the path \"" + std::string(path) + "\" under \"" +
                                from.Name() + "\"");
    }
    return *found;
}

}  // namespace engine::ui
