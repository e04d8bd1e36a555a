/*
 * Builds test players in a scene and gives them two buff skills loaded from the content root as
 * their marks.
 */
#include "game/testing/content/TestPlayer.h"

#include "game/content/BuffSkill.h"
#include "game/content/ContentLoader.h"

TestPlayer& TestPlayer::Create(engine::Scene& scene, std::string name) {
    return CreateIn<TestPlayer>(scene, std::move(name));
}

void TestPlayer::UseTestMarks() {
    const auto mark = [](const char* name) {
        // A skill that is not a BuffSkill gives null.
        return dynamic_cast<const BuffSkill*>(
            ContentLoader::LoadPath<ScriptableSkill>(std::string("Skills/Casting/Buffs/") + name));
    };
    murdererBuff = mark("Ward");
    offenderBuff = mark("Shield");
}
