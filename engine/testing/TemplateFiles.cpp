/*
 * Writes template JSON into the temporary folder and loads it through Resources, using a
 * "Template" loader registered at construction.
 */
#include "engine/testing/TemplateFiles.h"

#include <memory>

#include "engine/core/AssetError.h"

namespace engine::testing {

TemplateFiles::TemplateFiles(ComponentRegistry& registry) {
    res.RegisterType("Template", [&registry](const nlohmann::json& j, Resources& r) -> std::unique_ptr<Asset> {
        return Template::FromJson(j, &r, registry);
    });
}

const Template* TemplateFiles::Load(const std::string& name, nlohmann::json root) {
    root["type"] = "Template";
    folder.Write("Prefabs/" + name + ".json", root.dump());
    // Makes Resources look at the folder again, as the file was written after it was constructed.
    res.Rescan();
    return res.LoadPath<Template>("Prefabs/" + name);
}

std::string TemplateFiles::LoadError(const std::string& name, nlohmann::json root) {
    try {
        Load(name, std::move(root));
    } catch (const AssetError& e) {
        // Only AssetError becomes text; other exceptions reach the test.
        return e.what();
    }
    return "loaded";
}

}  // namespace engine::testing
