/*
 * Keeps typed values in a map and moves them to and from a JSON file. AtFile loads the file at
 * once; the getters and setters then work on the map alone, and changes reach the disk only
 * through Save. An empty path marks a store in memory. The process-wide store sits in one slot,
 * filled by Shared on first use or beforehand by SetShared; neither takes a lock.
 */
#include "engine/core/Preferences.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::unique_ptr<Preferences>& SharedSlot() {
    static std::unique_ptr<Preferences> shared;
    return shared;
}

// A variable set to an empty text counts as unset, so DefaultPath moves on to the next choice.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

std::unique_ptr<Preferences> Preferences::AtFile(fs::path file) {
    // An empty path would make an in-memory store, whose Save quietly writes nothing.
    if (file.empty()) throw std::invalid_argument("Preferences::AtFile: empty path");
    std::unique_ptr<Preferences> p(new Preferences(std::move(file)));
    p->Load();
    return p;
}

std::unique_ptr<Preferences> Preferences::InMemory() { return std::unique_ptr<Preferences>(new Preferences({})); }

fs::path Preferences::DefaultPath() {
    if (const char* explicitPath = Env("HANEUL_PREFERENCES")) return fs::path(explicitPath);
    if (const char* xdg = Env("XDG_CONFIG_HOME")) return fs::path(xdg) / "haneul" / "preferences.json";
    if (const char* home = Env("HOME")) return fs::path(home) / ".config" / "haneul" / "preferences.json";
    return fs::path("preferences.json");
}

Preferences& Preferences::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = AtFile(DefaultPath());
    return *slot;
}

// The result is null if no store was installed or opened yet. The caller owns it, and letting it
// go ends the life of references that Shared() gave out earlier. After installing null, the next
// Shared() opens the default path again.
std::unique_ptr<Preferences> Preferences::SetShared(std::unique_ptr<Preferences> store) {
    std::unique_ptr<Preferences> previous = std::move(SharedSlot());
    SharedSlot() = std::move(store);
    return previous;
}

void Preferences::Load() {
    std::error_code ec;
    // A missing file leaves the store empty without a warning. With `ec`, a failed lookup also
    // counts as missing instead of throwing.
    if (!fs::exists(file_, ec)) return;
    try {
        std::ifstream in(file_, std::ios::binary);
        if (!in) throw std::runtime_error("cannot be read");
        nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) throw std::runtime_error("is not a JSON object");
        // Entries of other kinds (booleans, null, arrays, objects) and integers that do not fit
        // are skipped, so the next Save drops them from the file.
        for (const auto& [key, value] : j.items()) {
            // The parser holds non-negative integers as unsigned, and these are compared as
            // uint64_t: 18446744073709551615 taken as int64_t would be -1 and seem to fit.
            if (value.is_number_integer()) {
                // Only what an int holds; a larger number would wrap into another value.
                bool fits = value.is_number_unsigned()
                                ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                      value.get<int64_t>() <= std::numeric_limits<int>::max();
                if (fits) values_[key] = value.get<int>();
            } else if (value.is_number_float()) {
                values_[key] = value.get<float>();
            } else if (value.is_string()) {
                values_[key] = value.get<std::string>();
            }
        }
    } catch (const std::exception& e) {
        values_.clear();
        Log::Warning(fmt::format("preferences file {} ignored: {}", file_.string(), e.what()));
    }
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null for another kind, so a stored float or text is not converted but answered
    // with the default.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }
void Preferences::SetFloat(std::string_view key, float value) { values_.insert_or_assign(std::string(key), value); }
void Preferences::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Preferences::DeleteAll() { values_.clear(); }

void Preferences::Save() const {
    if (file_.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        // The kind survives the trip: the int 1 is written as 1, the float 1 as 1.0, which Load
        // reads back as a float.
        std::visit([&j, &key](const auto& v) { j[key] = v; }, value);
    }
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    fs::path temp = file_;
    // Next to the target, so the rename does not have to cross file systems; the process id keeps
    // two processes from writing the same temporary file.
    temp += fmt::format(".{}.tmp", ::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        // Flush before testing the stream, or a failure to write buffered text would go unseen.
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            throw std::runtime_error(fmt::format("preferences cannot be written to {}", temp.string()));
        }
    }
    // The stream was closed at the end of the block above, so the text has been handed over before
    // the file takes the old one's place.
    fs::rename(temp, file_, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw std::runtime_error(fmt::format("preferences cannot replace {}", file_.string()));
    }
}

}  // namespace engine
