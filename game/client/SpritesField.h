/*
 * Binds a sprite-list pointer to a field table: reading resolves a path string through
 * ContentLoader, writing gives back the list's ResourcePath.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/FieldTable.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableSprites.h"

// An authored sprite list, named by its resource path (null for none).
template <class C>
void SpritesField(engine::FieldTable& fields, const char* name, const ScriptableSprites* C::*member) {
    fields.Custom<C>(
        name,
        [member](C& c, const nlohmann::json& json) {
            // JSON that is not a string, null included, clears the member.
            c.*member =
                json.is_string() ? ContentLoader::LoadPath<ScriptableSprites>(json.get<std::string>()) : nullptr;
        },
        [member](const C& c) { return c.*member ? nlohmann::json((c.*member)->ResourcePath()) : nlohmann::json(); });
}
