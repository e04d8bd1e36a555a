#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Handle.h"
#include "engine/physics/TriggerListener.h"

class Entity;

// A trigger that lets its owner notice the actors around it: whatever enters
// or stays is offered to the owner's OnAggro, which decides for itself.
class AggroArea : public engine::Component, public engine::physics::TriggerListener {
public:
    engine::Handle<Entity> owner;

    static void DeclareFields(engine::FieldTable& fields);

    void OnTriggerEnter2D(engine::physics::Collider2D& other) override;
    void OnTriggerStay2D(engine::physics::Collider2D& other) override;

private:
    void Offer(engine::physics::Collider2D& other);
};
