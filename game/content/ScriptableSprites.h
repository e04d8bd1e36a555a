#pragma once

#include <string>
#include <vector>

#include "game/content/ContentAsset.h"

// An ordered list of sprites played as a frame sequence by the client's
// character, NPC and worn-equipment animation. Sprites are named by their
// sprite reference ("Sheets/Hero#Hero_4"); the client resolves them, so a
// server never decodes the images.
class ScriptableSprites : public ContentAsset {
public:
    std::vector<std::string> sprites;

    void Load(const nlohmann::json& json) override;
};
