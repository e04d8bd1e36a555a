/*
 * Sends both trigger callbacks through Offer, which climbs from the collider's object to an
 * Entity, so a child collider counts for its actor. Without an owner, nothing is offered.
 */
#include "game/actors/areas/AggroArea.h"

#include "engine/physics/Collider.h"
#include "game/actors/Entity.h"

void AggroArea::DeclareFields(engine::FieldTable& fields) { fields.Field("owner", &AggroArea::owner); }

void AggroArea::OnTriggerEnter2D(engine::physics::Collider2D& other) { Offer(other); }

void AggroArea::OnTriggerStay2D(engine::physics::Collider2D& other) { Offer(other); }

void AggroArea::Offer(engine::physics::Collider2D& other) {
    Entity* self = owner.Get();
    if (!self) return;
    if (Entity* entity = other.GetGameObject().GetComponentInParent<Entity>()) self->OnAggro(entity);
}
