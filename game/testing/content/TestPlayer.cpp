#include "game/testing/content/TestPlayer.h"

TestPlayer& TestPlayer::Create(engine::Scene& scene, std::string name) {
    return CreateIn<TestPlayer>(scene, std::move(name));
}
