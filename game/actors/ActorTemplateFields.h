#pragma once

namespace engine {
class FieldTable;
}

// The authored content an actor's template refers to, by resource path: a
// path that names nothing is an error naming it, so a broken template fails
// where it is loaded.
class ActorTemplateFields {
public:
    // "skillTemplates": the actor's skills, in order.
    static void DeclareEntity(engine::FieldTable& fields);
    // "defaultItems": [{"item", "amount"}], a new character's inventory;
    // "equipmentInfo": [{"requiredCategory", "defaultItem": {"item", "amount"}}],
    // the slots in order (their sprite locations come from the client's presentation).
    static void DeclarePlayer(engine::FieldTable& fields);
    // "saleItems": the items an NPC's shop sells, in order.
    static void DeclareNpc(engine::FieldTable& fields);
};
