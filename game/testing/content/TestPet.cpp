/*
 * Journals each setter's name before running the real one, so a setter called from within another
 * is listed after it.
 */
#include "game/testing/content/TestPet.h"

void TestPet::DeclareFields(engine::FieldTable& fields) {
    Pet::DeclareFields(fields);
    DeclareMaxHealth<TestPet>(fields);
    // Bound to the field itself, so an authored level bypasses SetLevel and its journal entry.
    fields.Field("level", &TestPet::_level);
}

void TestPet::SetExperience(int64_t value) {
    setterCalls.push_back("experience");
    Pet::SetExperience(value);
}

void TestPet::SetLevel(int32_t value) {
    setterCalls.push_back("level");
    TestEntityOf<Pet>::SetLevel(value);
}

void TestPet::SetHealth(int32_t value) {
    setterCalls.push_back("health");
    TestEntityOf<Pet>::SetHealth(value);
}
