#pragma once

#include "engine/core/FieldTable.h"
#include "game/login/NetworkStartPosition.h"

namespace engine {
class Template;
}

// A start position that belongs to one player class: a new character of that
// class starts at the first one registered.
class NetworkStartPositionForClass : public NetworkStartPosition {
public:
    // The class template whose object name new characters of this place have.
    const engine::Template* playerPrefab = nullptr;

    // "playerPrefab": the template's resource path; one that names no template is an error naming it.
    static void DeclareFields(engine::FieldTable& fields);
};
