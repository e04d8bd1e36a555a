/*
 * Keeps a per-thread chain of key logs and raises the errors for enumeration fields. Find passes
 * each key to Note, which records it in the innermost live log; once loading is done, RejectUnread
 * compares the objects' keys with that record.
 */
#include "game/content/AssetJson.h"

#include <stdexcept>

namespace {

thread_local AssetJson::KeyLog* current = nullptr;

}  // namespace

// Nested: loading a definition may load the assets it references first.
AssetJson::KeyLog::KeyLog() : outer_(current) { current = this; }

// Makes the enclosing log current again, so logs must end in reverse order of their construction,
// on the same thread.
AssetJson::KeyLog::~KeyLog() { current = outer_; }

// Objects are told apart by address, so the JSON must stay alive and unmoved until RejectUnread
// has run. Without a live log nothing is noted.
void AssetJson::KeyLog::Note(const nlohmann::json& object, const char* key) {
    if (current) current->read_[&object].insert(key);
}

void AssetJson::KeyLog::RejectUnread(const nlohmann::json& root) const {
    auto check = [&](const nlohmann::json& object, const std::set<std::string>* read) {
        if (!object.is_object()) return;
        for (const auto& [key, value] : object.items()) {
            if (&object == &root && key == "type") continue;
            if (!read || !read->count(key)) throw std::invalid_argument("unknown key \"" + key + "\"");
        }
    };
    // A root nobody read from is checked too; then any key except "type" is refused.
    auto rootRead = read_.find(&root);
    check(root, rootRead == read_.end() ? nullptr : &rootRead->second);
    for (const auto& [object, keys] : read_)
        if (object != &root) check(*object, &keys);
}

int AssetJson::EnumNumber(const nlohmann::json& value, const char* key, const nlohmann::json& owner) {
    // A value such as 2.0 or "2" is refused, not converted.
    if (!value.is_number_integer())
        throw nlohmann::json::other_error::create(501, std::string("field '") + key + "' must be an integer", &owner);
    return value.get<int>();
}

void AssetJson::OutOfRange(const char* key, int number, const nlohmann::json& owner) {
    throw nlohmann::json::other_error::create(
        501, std::string("field '") + key + "': " + std::to_string(number) + " is no value of the field", &owner);
}
