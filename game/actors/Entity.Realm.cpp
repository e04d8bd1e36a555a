/*
 * Decides whom an entity may attack and which side it is on. VOK_setRealm turns name hashes into
 * templates through one lookup shared by the whole process, so SetRealmLookup has to run first or
 * no realm is found. The side tests compare template names, and the trigger callbacks maintain the
 * inSafeZone flag that VOK_CanAttack reads on both entities.
 */
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/actors/Entity.h"
#include "game/actors/Monster.h"
#include "game/actors/Pet.h"
#include "game/actors/Player.h"
#include "game/actors/areas/SafeZone.h"
#include "game/content/ContentAsset.h"
#include "game/content/Extensions.h"

namespace {

Entity::RealmLookup& InstalledLookup() {
    // Built on first use, so the lookup can be installed during static initialisation in any
    // order.
    static Entity::RealmLookup lookup = nullptr;
    return lookup;
}

const ContentAsset* FindRealm(int32_t nameHash) {
    Entity::RealmLookup lookup = InstalledLookup();
    return lookup && nameHash != 0 ? lookup(nameHash) : nullptr;
}

}  // namespace

bool Entity::VOK_CanAttack(Entity* entity) {
    if (!entity || entity == this) return false;
    if (health() <= 0 || entity->health() <= 0) return false;
    if (inSafeZone || entity->inSafeZone) return false;
    return dynamic_cast<Player*>(entity) || dynamic_cast<Monster*>(entity) || dynamic_cast<Pet*>(entity);
}

bool Entity::VOK_getAttackAllowance(Entity*) { return true; }

void Entity::SetRealmLookup(RealmLookup lookup) { InstalledLookup() = lookup; }

void Entity::VOK_setRealm(int32_t realmHash, int32_t allyHash) {
    if (const ContentAsset* realm = FindRealm(realmHash)) {
        Realm = realm;
        // Clients receive the hash only; the template pointer is not serialised.
        SetHashRealm(Extensions::GetStableHashCode(realm->name));
    }
    if (const ContentAsset* ally = FindRealm(allyHash)) {
        Ally = ally;
        SetHashAlly(Extensions::GetStableHashCode(ally->name));
    }
}

bool Entity::VOK_getAlliedRealms(Entity* target) const {
    if (!target || (!Realm && !Ally)) return false;
    if (!target->Realm && !target->Ally) return false;
    if (Realm && target->Realm && Realm->name == target->Realm->name) return true;
    // Either match is enough: different realms with the same ally are allied. A realm is not
    // compared with an ally.
    return Ally && target->Ally && Ally->name == target->Ally->name;
}

bool Entity::VOK_getHostileRealms(Entity* target) const {
    if (!target || (!target->Realm && !target->Ally)) return false;
    // Not symmetric: an entity without a side finds a target with one hostile, but not the
    // reverse.
    return !VOK_getAlliedRealms(target);
}

void Entity::OnTriggerEnter2D(engine::physics::Collider2D& other) {
    if (other.isTrigger && other.GetGameObject().GetComponent<SafeZone>()) inSafeZone = true;
}

void Entity::OnTriggerExit2D(engine::physics::Collider2D& other) {
    if (other.isTrigger && other.GetGameObject().GetComponent<SafeZone>()) inSafeZone = false;
}
