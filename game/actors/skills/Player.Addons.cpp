/*
 * Answers class, party and guild questions about a player and selects players around a point. The
 * search resolves colliders to players, drops repeats, filters by health and leaves the choice to
 * VOK_SameCheck, which combines the self, party, guild and realm tests. This path looks for Player
 * components alone, whereas the Entity version accepts other entities too and ignores party and
 * guild.
 */
#include <algorithm>
#include <optional>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/Player.h"
#include "game/actors/pets/PartyMembers.h"
#include "game/content/TemplatePreview.h"
#include "game/content/TextFormat.h"

namespace {

bool Blank(const std::optional<std::string>& name) { return !name || TextFormat::IsNullOrWhiteSpace(*name); }

}  // namespace

bool Player::VOK_checkHasClass(const std::vector<const engine::Template*>* classes) const {
    // No list or an empty one means no restriction. A list holding nothing but null entries is
    // different: they are skipped and the result is false.
    if (!classes || classes->empty()) return true;
    for (const engine::Template* classTemplate : *classes) {
        if (!classTemplate) continue;
        // Classes are given as templates, so the className authored on the template's Player is
        // compared with this player's own.
        const auto* authored = TemplatePreview::Of(*classTemplate).GetComponent<Player>();
        if (authored && authored->className == className) return true;
    }
    return false;
}

std::vector<Entity*> Player::VOK_GetCorrectedTargetsInSphere(engine::Transform& origin, float fRadius, bool deadOnly,
                                                             bool affectSelf, bool affectOwnParty, bool affectOwnGuild,
                                                             bool affectOwnRealm, bool reverseTargets) {
    // Sized once and kept for later calls; seven slots are what the query below has to write into.
    if (colliders_VOK_GetCorrectedTargetsInSphere.empty()) colliders_VOK_GetCorrectedTargetsInSphere.resize(7);
    std::span<engine::physics::Collider2D*> buffer(colliders_VOK_GetCorrectedTargetsInSphere);
    const int count = engine::physics::PhysicsWorld::Of(GetScene())
                          .OverlapBox(origin.Position().XY(), {fRadius, fRadius},
                                      engine::physics::LayerTable::kDefaultRaycastLayers, buffer);
    std::vector<Entity*> found;
    for (int i = 0; i < count; ++i) {
        Player* candidate = buffer[static_cast<size_t>(i)]->GetGameObject().GetComponentInParent<Player>();
        if (!candidate || std::find(found.begin(), found.end(), candidate) != found.end()) continue;
        // deadOnly swaps the filter: true keeps health of 0 or less, false keeps health above 0.
        if (deadOnly ? candidate->health() > 0 : candidate->health() <= 0) continue;
        if (!VOK_SameCheck(candidate, affectSelf, affectOwnParty, affectOwnGuild, affectOwnRealm, reverseTargets))
            continue;
        found.push_back(candidate);
    }
    return found;
}

bool Player::VOK_SameCheck(Player* p, bool bSelf, bool bParty, bool bGuild, bool bRealm, bool bReverse) {
    // The party and guild tests exclude this player, so bSelf or the realm test must bring it in.
    // With bReverse and bParty, party members are refused and this player is accepted.
    const bool match = (bSelf && p == this) || (bParty && VOK_SameParty(p)) || (bGuild && VOK_SameGuild(p)) ||
                       (bRealm && VOK_getAlliedRealms(p));
    return bReverse ? !match : match;
}

bool Player::VOK_SameParty(const Player* p) const {
    // Membership is looked up by name in this player's own list; the other player's list is not
    // compared.
    return p && p != this && InParty() && p->InParty() && PartyListsMember(party, p->Name());
}

bool Player::VOK_SameGuild(const Player* p) const {
    // Blank names are ruled out first, so two players without a guild do not count as guild mates.
    return p && p != this && !Blank(guild.name) && !Blank(p->guild.name) && *guild.name == *p->guild.name;
}
