/*
 * Gives the engine's field table a JSON reader and writer for four template fields of entities,
 * players and NPCs. A reader turns resource paths into pointers to loaded content and replaces the
 * member's whole list once every entry has been accepted. The matching writer turns the pointers
 * back into paths, so a template captured from a live object can be read again by the same reader.
 */
#include "game/actors/ActorTemplateFields.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FieldTable.h"
#include "game/actors/Entity.h"
#include "game/actors/Npc.h"
#include "game/actors/Player.h"
#include "game/content/AssetJson.h"
#include "game/content/ContentLoader.h"
#include "game/content/ScriptableItem.h"
#include "game/content/ScriptableSkill.h"

namespace {

// An entry without an item is written with a null "item" and its amount, so an empty equipment
// slot keeps its shape through a capture.
nlohmann::json ItemAndAmountJson(const ScriptableItemAndAmount& entry) {
    return {{"item", entry.item ? nlohmann::json(entry.item->ResourcePath()) : nlohmann::json()},
            {"amount", entry.amount}};
}

// Reads each object of a list with `read`, refusing a key it did not read.
template <class T, class Read>
std::vector<T> ReadList(const nlohmann::json& list, Read read) {
    std::vector<T> result;
    for (const nlohmann::json& entry : list) {
        // Made before `read` runs and anew for each entry, so a key read in one object cannot
        // excuse the same key in the next.
        AssetJson::KeyLog keys;
        result.push_back(read(entry));
        keys.RejectUnread(entry);
    }
    return result;
}

// Content of type T by resource path; a path that names nothing is refused naming the field.
template <class T>
std::vector<const T*> ReadPaths(const nlohmann::json& j, const std::string& field, const std::string& kind) {
    std::vector<const T*> result;
    for (const std::string& path : j.get<std::vector<std::string>>()) {
        const T* found = ContentLoader::LoadPath<T>(path);
        // Thrown before the caller assigns its member, so the actor keeps the list it had. The
        // text reads like "saleItems: no item at 'Designs/Datas/Items/Nothing'".
        if (!found) throw std::invalid_argument(field + ": no " + kind + " at '" + path + "'");
        result.push_back(found);
    }
    return result;
}

template <class T>
nlohmann::json PathsJson(const std::vector<const T*>& list) {
    // Starting from an explicit array writes an empty list as [] and not null, which ReadPaths
    // could not convert to a vector of strings.
    nlohmann::json paths = nlohmann::json::array();
    for (const T* entry : list) paths.push_back(entry->ResourcePath());
    return paths;
}

}  // namespace

void ActorTemplateFields::DeclareEntity(engine::FieldTable& fields) {
    fields.Custom<Entity>(
        "skillTemplates",
        [](Entity& self, const nlohmann::json& j) {
            self.skillTemplates = ReadPaths<ScriptableSkill>(j, "skillTemplates", "skill");
        },
        [](const Entity& self) { return PathsJson(self.skillTemplates); });
}

void ActorTemplateFields::DeclarePlayer(engine::FieldTable& fields) {
    fields.Custom<Player>(
        "defaultItems",
        [](Player& self, const nlohmann::json& j) {
            self.defaultItems = ReadList<ScriptableItemAndAmount>(j, ScriptableItemAndAmount::FromJson);
        },
        [](const Player& self) {
            nlohmann::json list = nlohmann::json::array();
            for (const ScriptableItemAndAmount& entry : self.defaultItems) list.push_back(ItemAndAmountJson(entry));
            return list;
        });
    fields.Custom<Player>(
        "equipmentInfo",
        [](Player& self, const nlohmann::json& j) {
            // The new list is built in full before the assignment, so a refused slot leaves the
            // old slots untouched.
            self.equipmentInfo = ReadList<EquipmentInfo>(j, [](const nlohmann::json& entry) {
                EquipmentInfo slot;
                AssetJson::Read(entry, "requiredCategory", slot.requiredCategory);
                AssetJson::Read(entry, "location", slot.location);
                // A slot that leaves out "defaultItem" keeps the default-constructed value and
                // still takes its place in the order.
                if (const nlohmann::json* item = AssetJson::Find(entry, "defaultItem"))
                    slot.defaultItem = ScriptableItemAndAmount::FromJson(*item);
                return slot;
            });
        },
        [](const Player& self) {
            nlohmann::json list = nlohmann::json::array();
            for (const EquipmentInfo& slot : self.equipmentInfo)
                list.push_back({{"requiredCategory", slot.requiredCategory},
                                {"location", slot.location},
                                {"defaultItem", ItemAndAmountJson(slot.defaultItem)}});
            return list;
        });
}

void ActorTemplateFields::DeclareNpc(engine::FieldTable& fields) {
    fields.Custom<Npc>(
        "saleItems",
        [](Npc& self, const nlohmann::json& j) { self.saleItems = ReadPaths<ScriptableItem>(j, "saleItems", "item"); },
        [](const Npc& self) { return PathsJson(self.saleItems); });
}
