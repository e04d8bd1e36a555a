#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Vector2.h"
#include "engine/physics/TriggerListener.h"

class Player;

// A trigger that moves a player who meets its level and reincarnation
// requirements; the server decides, clients see the move through the
// movement synchronisation.
class Portal : public engine::Component, public engine::physics::TriggerListener {
public:
    static constexpr const char* refusedMessage = "감히 접근할수 없습니다.";

    int32_t requiredLevel = 1;
    int32_t requiredReincarnation = 0;
    std::optional<engine::Vector2> destination;

    static void DeclareFields(engine::FieldTable& fields);

    void OnPortal(Player& player);
    void OnTriggerEnter2D(engine::physics::Collider2D& other) override;
};
