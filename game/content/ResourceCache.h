#pragma once

#include <functional>
#include <string>
#include <unordered_map>

// A definition class's table of resources by path (templates, sound clips):
// an empty path gives none, a stored path its resource; otherwise the
// resource is loaded and stored when it exists, and a miss is tried again on
// the next access. Handle is a pointer-like type that tests false for none.
template <class Handle>
class ResourceCache {
public:
    using Loader = std::function<Handle(const std::string& path)>;

    Handle Get(const std::string& path, const Loader& load) {
        if (path.empty()) return Handle{};
        if (auto it = stored.find(path); it != stored.end()) return it->second;
        Handle found = load(path);
        if (found) stored.emplace(path, found);
        return found;
    }

    size_t Size() const { return stored.size(); }

private:
    std::unordered_map<std::string, Handle> stored;
};
