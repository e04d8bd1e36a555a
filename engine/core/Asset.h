#pragma once

#include <string>

namespace engine {

// Base of everything Resources loads. The name is the file stem; the resource
// path is relative to the content root, '/' separators, no extension.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Name() const { return name_; }
    const std::string& ResourcePath() const { return resourcePath_; }

private:
    friend class Resources;
    std::string name_;
    std::string resourcePath_;
};

}  // namespace engine
