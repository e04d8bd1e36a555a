#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The client's persistent key-value store: ints, floats and texts. A read of a
// missing key or of a value of another kind gives the default. Values persist
// with the next Save, which writes the JSON file atomically (a temporary file,
// then a rename). An in-memory store (no file) serves tests and servers.
//
//   auto& prefs = engine::Preferences::Shared();
//   prefs.SetInt("MoveOption", 2);
//   prefs.Save();
//   float v = prefs.GetFloat("SETTING_VOLUME_LEVEL_" + id, 1.0f);
class Preferences {
public:
    // A store on a file, loaded now if it exists. An unreadable or broken file is
    // logged and the store starts empty (the next Save replaces it).
    static std::unique_ptr<Preferences> AtFile(std::filesystem::path file);
    static std::unique_ptr<Preferences> InMemory();

    // $HANEUL_PREFERENCES when set; else $XDG_CONFIG_HOME/haneul/preferences.json;
    // else $HOME/.config/haneul/preferences.json; else ./preferences.json.
    static std::filesystem::path DefaultPath();
    // The process-wide store (on DefaultPath() unless one was installed).
    static Preferences& Shared();
    // Installs the process-wide store; returns the previous one.
    static std::unique_ptr<Preferences> SetShared(std::unique_ptr<Preferences> store);

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the file (no-op in memory). Throws std::runtime_error when it cannot.
    void Save() const;

    // Empty for an in-memory store.
    const std::filesystem::path& File() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    explicit Preferences(std::filesystem::path file) : file_(std::move(file)) {}
    void Load();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
