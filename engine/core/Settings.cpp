/*
 * Keeps typed settings in a list and lets later sources overwrite earlier ones in place. Declaring
 * a setting fixes its type through the default value; what follows may change the value and its
 * source but not the type. JSON values pass through the checked setter, while environment text is
 * parsed by the declared type. The last load wins, so callers must load the file before the
 * environment if variables are to take precedence.
 */
#include "engine/core/Settings.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {
const char* TypeName(const Settings::Value& value) {
    // The case numbers follow the order of the types in Settings::Value. A change to that order
    // must be made here, in Parse and in Set as well.
    switch (value.index()) {
        case 0: return "a boolean";
        case 1: return "an integer";
        case 2: return "a number";
        default: return "a string";
    }
}

// A value of the type of current from text, or nothing when it does not parse.
bool Parse(const std::string& text, const Settings::Value& current, Settings::Value& out) {
    switch (current.index()) {
        case 0:
            if (text == "true" || text == "1")
                out = true;
            else if (text == "false" || text == "0")
                out = false;
            else
                return false;
            return true;
        case 1: {
            // Needed because strtoll on empty text leaves end at the terminating zero and errno at
            // 0, so it would pass as 0.
            if (text.empty()) return false;
            char* end = nullptr;
            // strtoll sets errno on overflow but does not clear it on success, so an old error
            // would otherwise be taken for a failure here.
            errno = 0;
            long long v = std::strtoll(text.c_str(), &end, 10);
            // The whole text must be used up: "77a" stops at the "a" and is refused rather than
            // read as 77.
            if (errno != 0 || *end != '\0') return false;
            out = static_cast<int64_t>(v);
            return true;
        }
        case 2: {
            if (text.empty()) return false;
            char* end = nullptr;
            errno = 0;
            double v = std::strtod(text.c_str(), &end);
            if (errno != 0 || *end != '\0') return false;
            out = v;
            return true;
        }
        // A string takes any text as it is, the empty one included.
        default: out = text; return true;
    }
}
}  // namespace

void Settings::Declare(std::string name, Value defaultValue, std::string help, bool secret) {
    if (index.count(name)) throw std::logic_error("setting declared twice: " + name);
    // The index gets its copy of the name before the next line moves the name away, and
    // entries.size() is the position the new entry is about to take. Entries are not removed, so
    // the stored positions stay right.
    index.emplace(name, entries.size());
    entries.push_back(Entry{std::move(name), std::move(defaultValue), std::move(help), secret, "default"});
}

bool Settings::Has(std::string_view name) const { return index.find(name) != index.end(); }

const Settings::Entry& Settings::Find(std::string_view name) const {
    // The map compares with std::less<>, so a string_view is looked up without building a string.
    auto it = index.find(name);
    if (it == index.end()) throw SettingsError(fmt::format("unknown setting '{}'", name));
    return entries[it->second];
}

Settings::Entry& Settings::Find(std::string_view name) {
    // Shares the const lookup and its error. Casting const away is fine here because this overload
    // is called on a non-const object.
    return const_cast<Entry&>(static_cast<const Settings&>(*this).Find(name));
}

template <class T>
static const T& As(const Settings::Entry& entry, const char* wanted) {
    // No conversion on reading: GetDouble on an integer setting throws too.
    if (const T* v = std::get_if<T>(&entry.value)) return *v;
    throw SettingsError(fmt::format("setting '{}' is {}, not {}", entry.name, TypeName(entry.value), wanted));
}

bool Settings::GetBool(std::string_view name) const { return As<bool>(Find(name), "a boolean"); }
int64_t Settings::GetInt(std::string_view name) const { return As<int64_t>(Find(name), "an integer"); }
double Settings::GetDouble(std::string_view name) const { return As<double>(Find(name), "a number"); }
const std::string& Settings::GetString(std::string_view name) const { return As<std::string>(Find(name), "a string"); }

void Settings::Set(std::string_view name, Value value, std::string source) {
    Entry& entry = Find(name);
    // Index 2 is double and 1 is int64_t, so 20 for a setting declared as 30.0 is stored as 20.0.
    // The other way round is refused by the check below.
    if (entry.value.index() == 2 && value.index() == 1) value = static_cast<double>(std::get<int64_t>(value));
    // Checked before anything is written, so a refused value leaves the old value and source in
    // place.
    if (value.index() != entry.value.index()) {
        throw SettingsError(fmt::format("setting '{}' must be {}, got {} from {}", entry.name, TypeName(entry.value),
                                        TypeName(value), source));
    }
    entry.value = std::move(value);
    entry.source = std::move(source);
}

void Settings::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError("cannot read the settings file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    LoadJson(text.str(), file.string());
}

void Settings::LoadJson(std::string_view text, const std::string& source) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw SettingsError(fmt::format("{} is not valid JSON: {}", source, error.what()));
    }
    if (!json.is_object()) throw SettingsError(source + " must hold one JSON object of settings");
    for (const auto& [key, item] : json.items()) {
        // Set would refuse the name as well, but its message would not say which source the key
        // came from.
        if (!Has(key)) throw SettingsError(fmt::format("unknown setting '{}' in {}", key, source));
        Value value;
        if (item.is_boolean())
            value = item.get<bool>();
        else if (item.is_number_integer())
            value = item.get<int64_t>();
        else if (item.is_number_float())
            value = item.get<double>();
        else if (item.is_string())
            value = item.get<std::string>();
        else
            throw SettingsError(fmt::format("setting '{}' in {} has a value of no setting type", key, source));
        // Keys are applied one by one, so those handled before a bad key keep their new values
        // when this throws.
        Set(key, std::move(value), source);
    }
}

void Settings::LoadEnvironment(const Lookup& lookup) {
    // Goes by the declared settings, not by the variables, so a variable that matches no setting
    // is ignored, unlike an unknown JSON key.
    for (Entry& entry : entries) {
        std::string variable = EnvironmentName(entry.name);
        const char* text = lookup ? lookup(variable.c_str()) : std::getenv(variable.c_str());
        // Null means the variable is not set. An empty one does go on to Parse, where only a
        // string setting accepts it.
        if (!text) continue;
        Value value;
        if (!Parse(text, entry.value, value)) {
            // The text itself stays out of the message: it may be a secret.
            throw SettingsError(
                fmt::format("{} must be {} for setting '{}'", variable, TypeName(entry.value), entry.name));
        }
        entry.value = std::move(value);
        entry.source = variable;
    }
}

std::string Settings::EnvironmentName(std::string_view name) {
    std::string out = "HANEUL_";
    for (size_t i = 0; i < name.size(); ++i) {
        // The ctype functions need a value in the range of unsigned char; a negative char would be
        // undefined behaviour.
        auto c = static_cast<unsigned char>(name[i]);
        // Each capital gets its own underscore except at the start: "serverPort" gives
        // SERVER_PORT, and a name with "DB" in the middle gives _D_B.
        if (std::isupper(c) && i > 0) out += '_';
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

std::string Settings::Shown(std::string_view name) const {
    const Entry& entry = Find(name);
    // Comes before the value is looked at, so the mask is the same whatever the type or length.
    if (entry.secret) return "***";
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else
                return fmt::format("{}", v);
        },
        entry.value);
}

}  // namespace engine
