#pragma once

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/content/EnumInfo.h"

// Reading authored asset fields: a field that is absent keeps the default the
// definition was constructed with; a present field of the wrong shape throws.
// Every key a definition reads is noted, so that a misspelt key, which would
// otherwise load silently as the default, can be refused (KeyLog).
class AssetJson {
public:
    // Notes the keys read while it lives (on this thread); RejectUnread then
    // refuses any key of a read object that no reader asked for.
    class KeyLog {
    public:
        KeyLog();
        ~KeyLog();
        KeyLog(const KeyLog&) = delete;
        KeyLog& operator=(const KeyLog&) = delete;

        // Throws std::invalid_argument naming the first unread key of the root
        // object (its "type" excepted) or of any nested object a reader read from.
        void RejectUnread(const nlohmann::json& root) const;

    private:
        friend class AssetJson;
        static void Note(const nlohmann::json& object, const char* key);

        std::map<const nlohmann::json*, std::set<std::string>> read_;
        KeyLog* outer_;
    };

    // The field's value, or none when it is absent or null; notes the key as read.
    static const nlohmann::json* Find(const nlohmann::json& json, const char* key) {
        KeyLog::Note(json, key);
        auto it = json.find(key);
        if (it == json.end() || it->is_null()) return nullptr;
        return &*it;
    }

    template <class T>
    static void Read(const nlohmann::json& json, const char* key, T& field) {
        const nlohmann::json* value = Find(json, key);
        if (!value) return;
        try {
            field = value->get<T>();
        } catch (const nlohmann::json::exception& error) {
            throw nlohmann::json::other_error::create(501, std::string("field '") + key + "': " + error.what(), &json);
        }
    }

    // An enumeration with described members, authored as its integer value.
    template <DescribedEnum E>
    static void ReadEnum(const nlohmann::json& json, const char* key, E& field) {
        const nlohmann::json* value = Find(json, key);
        if (!value) return;
        int number = EnumNumber(*value, key, json);
        for (const EnumMember<E>& member : EnumMembers<E>()) {
            if (static_cast<int>(member.value) != number) continue;
            field = member.value;
            return;
        }
        OutOfRange(key, number, json);
    }

    // An enumeration authored as its integer value, valid from first to last.
    template <class E>
    static void ReadEnum(const nlohmann::json& json, const char* key, E& field, E first, E last) {
        const nlohmann::json* value = Find(json, key);
        if (!value) return;
        field = EnumValue(*value, key, json, first, last);
    }

    // One authored integer as an enumeration valid from first to last.
    template <class E>
    static E EnumValue(const nlohmann::json& value, const char* key, const nlohmann::json& owner, E first, E last) {
        int number = EnumNumber(value, key, owner);
        if (number < static_cast<int>(first) || number > static_cast<int>(last)) OutOfRange(key, number, owner);
        return static_cast<E>(number);
    }

private:
    static int EnumNumber(const nlohmann::json& value, const char* key, const nlohmann::json& owner);
    [[noreturn]] static void OutOfRange(const char* key, int number, const nlohmann::json& owner);
};
