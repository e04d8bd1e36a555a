// The player's life cycle on the server, on its owner's client and on the
// other clients.

#include "game/actors/Player.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkServer.h"
#include "engine/render/Camera.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/states/PlayerChat.h"
#include "game/client/services/CameraMMO2D.h"
#include "game/client/services/CopyPosition.h"
#include "game/content/BuffSkill.h"
#include "game/content/Extensions.h"
#include "game/content/ScriptableSkill.h"
#include "game/content/TextFormat.h"
#include "game/content/Utils.h"

void Player::OnCreate() {
    Entity::OnCreate();
    chat = GetGameObject().GetComponent<PlayerChat>();
    Utils::InvokeMany<Player>(this, "Awake_");
}

void Player::OnStartServer() {
    Entity::OnStartServer();
    startedOnServer = true;
    for (int i = 0; i < 6; ++i) tradeOfferItems.Add(-1);
    ScheduleRepeating("ProcessCoinOrders", 5.0, 5.0, [this] { ProcessCoinOrders(); });
    Utils::InvokeMany<Player>(this, "OnStartServer_");
}

void Player::OnStartClient() {
    Entity::OnStartClient();
    equipment.callback = [this](auto, size_t index, const auto&, const auto&) {
        RefreshLocation(static_cast<int32_t>(index));
    };
    for (size_t i = 0; i < equipment.Count(); ++i) RefreshLocation(static_cast<int32_t>(i));
}

void Player::OnStartLocalPlayer() {
    ActorWorld::Of(GetScene()).localPlayer = this;
    localPlayer = this;
    if (engine::render::Camera* camera = engine::render::Camera::Main(GetScene()))
        if (auto* follow = camera->GetGameObject().GetComponent<CameraMMO2D>()) follow->target = &GetTransform();
    if (engine::GameObject* minimap = GetScene().FindWithTag("MinimapCamera"))
        if (auto* copy = minimap->GetComponent<CopyPosition>()) copy->target = &GetTransform();
    LoadSkillbar();
    Utils::InvokeMany<Player>(this, "OnStartLocalPlayer_");
}

void Player::Start() {
    if (!IsServer() && !IsClient()) return;
    onlineName = GetGameObject().Name();
    ActorWorld::Of(GetScene()).onlinePlayers[onlineName] = this;
    registeredOnline = true;
    if (IsServer()) {
        const ScriptableSkill::Dictionary* all = ScriptableSkill::dict();
        for (const Buff& buff : buffs) {
            if (buff.BuffTimeRemaining() <= 0.0f || !all) continue;
            auto found = all->find(buff.hash);
            if (found == all->end()) continue;
            if (const auto* definition = dynamic_cast<const BuffSkill*>(found->second)) definition->SpawnEffect(*this);
        }
        SetGuildOnline(true);
    }
    Utils::InvokeMany<Player>(this, "Start_");
}

void Player::OnDestroy() {
    // The identity has already forgotten its side; a world whose server has
    // stopped has no tables left to tell.
    if (startedOnServer && engine::net::NetworkServer::AnyActive()) {
        if (InParty()) {
            // The first member is the master.
            if (party.members && !party.members->empty() && party.members->front() == Name())
                PartyDismiss();
            else
                PartyLeave();
        }
        SetGuildOnline(false);
    }
    if (localPlayer == this) SaveSkillbar();
    // The tables are kept clean on every side, whatever the identity still says.
    if (ActorWorld* world = GetScene().FindService<ActorWorld>()) {
        // The name goes whichever player of that name is destroyed.
        if (registeredOnline) world->onlinePlayers.erase(onlineName);
        if (world->localPlayer == this) world->localPlayer = nullptr;
    }
    if (localPlayer == this) localPlayer = nullptr;
    if (startedOnServer || registeredOnline) Utils::InvokeMany<Player>(this, "OnDestroy_");
    Entity::OnDestroy();
}

// ---- The party, guild and coin-order steps of the life cycle

bool Player::InGuild() const { return guild.name && !TextFormat::IsNullOrWhiteSpace(*guild.name); }

void Player::PartyDismiss() {
    if (const auto& dismiss = ActorWorld::Of(GetScene()).dismissParty) dismiss(party.partyId, Name());
}

void Player::PartyLeave() {
    if (const auto& leave = ActorWorld::Of(GetScene()).leaveParty) leave(party.partyId, Name());
}

void Player::SetGuildOnline(bool online) {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Player::SetGuildOnline(System.Boolean)")) return;
    if (!InGuild()) return;
    if (const auto& report = ActorWorld::Of(GetScene()).setGuildOnline) report(*guild.name, Name(), level(), online);
}

void Player::ProcessCoinOrders() {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Player::ProcessCoinOrders()")) return;
    const ActorWorld& world = ActorWorld::Of(GetScene());
    if (!world.grabCoinOrders) return;
    if (!world.hasCoinOrders) {
        CreditCoinOrders();
        return;
    }
    // The common answer, none, costs the frame nothing; a player gone by the
    // answer leaves its orders for its next visit.
    world.hasCoinOrders(CharNo, UserNo, [self = engine::Handle<Player>(this)](bool pending) {
        if (Player* player = self.Get(); player && pending) player->CreditCoinOrders();
    });
}

void Player::CreditCoinOrders() {
    const auto& grab = ActorWorld::Of(GetScene()).grabCoinOrders;
    if (!grab) return;
    // The store has already moved the amounts to the character's row: each
    // one is credited here too, so the next save writes the same total.
    for (int64_t amount : grab(CharNo)) {
        coins += amount;
        engine::Log::Info("Processed order for: " + Name() + ";" + std::to_string(amount));
        if (chat) chat->TargetMsgInfo("Processed order for: " + std::to_string(amount));
    }
}
