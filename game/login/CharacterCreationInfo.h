#pragma once

#include <string>

#include "engine/core/Asset.h"

namespace engine::render {
struct Sprite;
}

// A class card of the character-creation screen. Content for the client
// only: the server never reads it.
class CharacterCreationInfo : public engine::Asset {
public:
    bool isUse = false;
    const engine::render::Sprite* illustration = nullptr;
    const engine::render::Sprite* classLogo = nullptr;
    std::string className;
    std::string classInfo;
    std::string classWeapon;
};
