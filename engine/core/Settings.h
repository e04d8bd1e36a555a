#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A setting that cannot be read: an unknown key, a value of the wrong type, a
// file that is not a JSON object. The message names the setting.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const std::string& what) : std::runtime_error(what) {}
};

// The program's settings. Each is declared in code with its default and a
// line of help; a JSON file (an object of setting names) then overrides them,
// then HANEUL_<NAME> environment variables, where NAME is the setting's name
// in upper snake case ("dbPassword" -> HANEUL_DB_PASSWORD). Secret settings
// are shown as "***" and never logged.
//
//   engine::Settings settings;
//   settings.Declare("serverPort", int64_t{7777}, "TCP port the server listens on");
//   settings.LoadFile("config/server.json");
//   settings.LoadEnvironment();
//   auto port = settings.GetInt("serverPort");
class Settings {
public:
    using Value = std::variant<bool, int64_t, double, std::string>;
    using Lookup = std::function<const char*(const char* name)>;

    struct Entry {
        std::string name;
        Value value;
        std::string help;
        bool secret = false;
        // Where the value came from: "default", the file's path or the variable.
        std::string source = "default";
    };

    // Declaring a name twice throws std::logic_error.
    void Declare(std::string name, Value defaultValue, std::string help, bool secret = false);
    bool Has(std::string_view name) const;

    // Throw SettingsError for an undeclared name or another type.
    bool GetBool(std::string_view name) const;
    int64_t GetInt(std::string_view name) const;
    double GetDouble(std::string_view name) const;
    const std::string& GetString(std::string_view name) const;
    // Sets a declared setting; the value must have its type (an int may set a double).
    void Set(std::string_view name, Value value, std::string source = "code");

    // Overrides from a JSON object; every key must be a declared setting with
    // a value of its type.
    void LoadFile(const std::filesystem::path& file);
    void LoadJson(std::string_view text, const std::string& source);
    // Overrides from HANEUL_<NAME> variables (lookup defaults to getenv).
    void LoadEnvironment(const Lookup& lookup = nullptr);

    // "HANEUL_" + upper snake case of name.
    static std::string EnvironmentName(std::string_view name);
    // The value as text, "***" for a secret.
    std::string Shown(std::string_view name) const;
    // Every setting in declaration order.
    const std::vector<Entry>& Entries() const { return entries; }

private:
    const Entry& Find(std::string_view name) const;
    Entry& Find(std::string_view name);

    std::vector<Entry> entries;
    std::map<std::string, size_t, std::less<>> index;
};

}  // namespace engine
