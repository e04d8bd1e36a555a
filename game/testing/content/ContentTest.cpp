#include "game/testing/content/ContentTest.h"

#include "game/content/ContentLoader.h"
#include "game/testing/content/TestSkills.h"

void ContentTest::SetUp() {
    RegisterTestSkillTypes();
    ContentLoader::SetRoot(root);
}

// A test may point the loader elsewhere; the next one starts from the shared root.
void ContentTest::TearDown() { ContentLoader::SetRoot(root); }
