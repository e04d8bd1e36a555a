/*
 * Resolves sprite references to frames, loading each sheet on first use. Get and List both go
 * through Sheet, which caches the outcome of a load by path, a failure as null. A failed load or a
 * name that is not found is warned about once, and the caller of Get or List receives the shared
 * placeholder or the empty list instead.
 */
#include "engine/render/SpriteLibrary.h"

#include "engine/core/Log.h"

#include <filesystem>

#include "engine/render/RenderError.h"

namespace engine::render {

SpriteLibrary::SpriteLibrary(Renderer& renderer, std::string root) : renderer(renderer), root(std::move(root)) {
    auto p = std::make_shared<Sprite>();
    p->name = "placeholder";
    p->rect = {0, 0, 16, 16};
    p->pixelsPerUnit = 16.0f;
    p->placeholder = true;
    placeholder = std::move(p);
}

void SpriteLibrary::WarnOnce(const std::string& what) {
    // insert reports false in second for a message already logged.
    if (warned.insert(what).second) Log::Warning(fmt::format("{}; drawing a placeholder", what));
}

const SpriteSheet* SpriteLibrary::Sheet(const std::string& path) {
    auto it = sheets.find(path);
    if (it != sheets.end()) return it->second.get();
    std::shared_ptr<SpriteSheet> sheet;
    std::filesystem::path base = std::filesystem::path(root) / path;
    // The .json file wins when both exist.
    std::string file = base.string() + (std::filesystem::exists(base.string() + ".json") ? ".json" : ".png");
    try {
        // Exceptions other than RenderError leave the function before anything is cached.
        sheet = SpriteSheet::Load(renderer, file);
    } catch (const RenderError& e) {
        WarnOnce(std::string("Missing sprite sheet \"") + path + "\" (" + e.what() + ")");
    }
    // Failures are cached too: a missing sheet is looked for once.
    sheets[path] = sheet;
    return sheet.get();
}

std::shared_ptr<const Sprite> SpriteLibrary::Get(const std::string& reference) {
    size_t hash = reference.find('#');
    std::string path = reference.substr(0, hash);
    const SpriteSheet* sheet = Sheet(path);
    if (!sheet) return placeholder;
    // Without '#' hash is npos, so path above took the whole reference. A sheet without frames
    // gives the placeholder with no warning.
    if (hash == std::string::npos) return sheet->Frames().empty() ? placeholder : sheet->Frames().front();
    auto frame = sheet->Frame(reference.substr(hash + 1));
    if (!frame) {
        WarnOnce("Missing sprite \"" + reference + "\"");
        return placeholder;
    }
    return frame;
}

const SpriteList& SpriteLibrary::List(const std::string& path, const std::string& listName) {
    const SpriteSheet* sheet = Sheet(path);
    if (!sheet) return emptyList;
    const SpriteList* list = sheet->List(listName.empty() ? sheet->Name() : listName);
    if (!list) {
        WarnOnce("Missing sprite list \"" + path + "#" + listName + "\"");
        return emptyList;
    }
    return *list;
}

}  // namespace engine::render
