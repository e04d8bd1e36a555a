/*
 * Builds a sprite sheet from an image and an optional JSON description. Load first settles the two
 * paths and reads the JSON, then uploads the image as one texture that the frames share. Grid
 * cells are added first, then explicit frames, and a whole-image frame only if neither gave any.
 * Lists come last because they look their members up by frame name. Afterwards Frame and List are
 * plain map lookups.
 */
#include "engine/render/SpriteSheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine::render {

namespace {

// Anything but a two-element array gives the fallback, including the null that callers pass for an
// absent key.
PointF ReadPivot(const nlohmann::json& j, PointF fallback) {
    if (!j.is_array() || j.size() != 2) return fallback;
    return {j[0].get<float>(), j[1].get<float>()};
}

}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::Load(Renderer& renderer, const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    // "Hero.png" becomes "Hero.json"; a path with neither extension gets ".json" appended, so
    // "Hero" ends at the same file.
    fs::path jsonPath = p.extension() == ".png" ? fs::path(p).replace_extension(".json") : p;
    if (jsonPath.extension() != ".json") jsonPath += ".json";
    nlohmann::json desc = nlohmann::json::object();
    // A missing JSON file is no error: the description stays an empty object and each lookup below
    // takes its default.
    if (fs::exists(jsonPath)) {
        std::ifstream in(jsonPath);
        try {
            desc = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception& e) {
            throw RenderError("Bad sprite sheet " + jsonPath.string() + ": " + e.what());
        }
    }
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->name = jsonPath.stem().string();
    fs::path imagePath = jsonPath.parent_path() / desc.value("image", sheet->name + ".png");
    if (!fs::exists(imagePath)) throw RenderError("Missing sprite image " + imagePath.string());

    SDL_Surface* surface = IMG_Load(imagePath.string().c_str());
    if (!surface) throw RenderError("Cannot read " + imagePath.string() + ": " + IMG_GetError());
    std::shared_ptr<Texture> texture;
    try {
        // CreateTexture may throw, and the surface has no owner that frees it, so it is released
        // on both the failing and the normal path.
        texture = renderer.CreateTexture(surface, TextureFilter::Nearest);
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    SDL_FreeSurface(surface);

    float ppu = desc.value("pixelsPerUnit", 16.0f);
    PointF pivot = ReadPivot(desc.value("pivot", nlohmann::json()), {0.5f, 0.5f});
    // A repeated name replaces the entry in byName, while frames keeps both sprites.
    auto add = [&](std::string frameName, RectF rect, PointF framePivot, SpriteBorder border) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(frameName);
        s->texture = texture;
        s->rect = rect;
        s->pivot = framePivot;
        s->pixelsPerUnit = ppu;
        s->border = border;
        // The map takes its copy before the pointer is moved into frames; the other order would
        // store null here.
        sheet->byName[s->name] = s;
        sheet->frames.push_back(std::move(s));
    };
    try {
        if (desc.contains("grid")) {
            const auto& g = desc["grid"];
            int w = g.at("width").get<int>(), h = g.at("height").get<int>();
            if (w <= 0 || h <= 0) throw RenderError("grid cells need a size");
            // Integer division drops a partial cell at the right or bottom edge: a 70 pixel wide
            // image with 16 pixel cells has 4 columns.
            int columns = texture->Width() / w;
            int count = g.value("count", columns * (texture->Height() / h));
            for (int i = 0; i < count; ++i) {
                // With 4 columns of 16 pixels, frame 5 is column 1 (5 % 4) and row 1 (5 / 4), so
                // its corner is (16, 16).
                RectF r{static_cast<float>(i % columns * w), static_cast<float>(i / columns * h), static_cast<float>(w),
                        static_cast<float>(h)};
                add(sheet->name + "_" + std::to_string(i), r, pivot, {});
            }
        }
        for (const auto& f : desc.value("frames", nlohmann::json::array())) {
            RectF r{f.at("x").get<float>(), f.at("y").get<float>(), f.at("width").get<float>(),
                    f.at("height").get<float>()};
            SpriteBorder border;
            if (f.contains("border")) {
                const auto& b = f["border"];
                border = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()};
            }
            add(f.at("name").get<std::string>(), r, ReadPivot(f.value("pivot", nlohmann::json()), pivot), border);
        }
        if (sheet->frames.empty()) {
            RectF whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
            SpriteBorder border;
            if (desc.contains("border")) {
                const auto& b = desc["border"];
                border = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()};
            }
            add(sheet->name, whole, pivot, border);
        }
        // Written before the authored lists, so an authored list with the stem's name replaces
        // this one.
        sheet->lists[sheet->name] = SpriteList{sheet->name, sheet->frames};
        // Held in a named variable because items() refers to the object it is called on, and a
        // temporary would be gone before the loop runs.
        const nlohmann::json lists = desc.value("lists", nlohmann::json::object());
        for (const auto& [listName, names] : lists.items()) {
            SpriteList list{listName, {}};
            for (const auto& n : names) {
                auto frame = sheet->Frame(n.get<std::string>());
                if (!frame) throw RenderError("list " + listName + " names unknown frame " + n.get<std::string>());
                list.sprites.push_back(frame);
            }
            sheet->lists[listName] = std::move(list);
        }
    } catch (const nlohmann::json::exception& e) {
        // Missing keys and wrong types in the grid, frames or lists arrive here and leave as
        // RenderError with the sheet's path.
        throw RenderError("Bad sprite sheet " + jsonPath.string() + ": " + e.what());
    }
    return sheet;
}

std::shared_ptr<const Sprite> SpriteSheet::Frame(const std::string& frameName) const {
    auto it = byName.find(frameName);
    return it == byName.end() ? nullptr : it->second;
}

const SpriteList* SpriteSheet::List(const std::string& listName) const {
    auto it = lists.find(listName);
    return it == lists.end() ? nullptr : &it->second;
}

}  // namespace engine::render
