/*
 * Prepares the process-wide registries and the content root before each test. Skill types, add-on
 * types and components are registered before the root is set, so the names used in templates are
 * known before a test loads content.
 */
#include "game/testing/content/ContentTest.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/testing/SourceTree.h"
#include "game/addons/AddonContentTypes.h"
#include "game/content/ContentLoader.h"
#include "game/testing/content/TestEntity.h"
#include "game/testing/content/TestPet.h"
#include "game/testing/content/TestSkills.h"

std::filesystem::path ContentTest::Content(std::string_view folder) {
    return engine::testing::SourceTree::Path("game/testing/content") / folder;
}

void ContentTest::SetUp() {
    RegisterTestSkillTypes();
    AddonContentTypes::RegisterAll();
    engine::ComponentRegistry& components = engine::ComponentRegistry::Global();
    engine::net::NetworkIdentity::Register(components);
    components.Register<TestPet>("TestPet");
    // Templates that name "TestMonster" get the thin TestEntity, not the class called TestMonster.
    components.Register<TestEntity>("TestMonster");
    ContentLoader::SetRoot(Root());
}

// A test may point the loader elsewhere; the next one starts from the shared root.
void ContentTest::TearDown() { ContentLoader::SetRoot(Root()); }
