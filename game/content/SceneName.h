#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// A designer-chosen scene, kept by name. An empty name never replaces the one held.
class SceneName {
public:
    const std::string& Name() const { return name_; }
    void Set(std::string_view name) {
        if (!name.empty()) name_ = std::string(name);
    }

private:
    std::string name_;
};

// Authored as {"name": "World"}.
inline void to_json(nlohmann::json& json, const SceneName& scene) { json = {{"name", scene.Name()}}; }
inline void from_json(const nlohmann::json& json, SceneName& scene) {
    if (auto name = json.find("name"); name != json.end()) scene.Set(name->get<std::string>());
}
