#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Entity;

// The visual of a buff on an entity, set up by the client buff call.
class BuffSkillEffect : public engine::Component {
public:
    // The buffed entity; a destroyed one reads as none.
    engine::Handle<Entity> target;
    std::string buffName;
    bool spawnBuff = false;
    bool spawnMove = true;
};
