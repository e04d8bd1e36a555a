/*
 * Runs the life of a networked actor: setup at creation, the per-frame tick and the exchange of
 * its synchronised fields. Setters change a field and mark its dirty bit; OnSerialize writes the
 * marked fields and OnDeserialize reads them in the same order. On the server, Tick stores the
 * state name returned by UpdateServer through stateChange, while a client receives the state with
 * the other fields. Health and mana are stored as plain numbers and capped on each read by the
 * derived maximums.
 */
#include "game/actors/Entity.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkGuard.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextLabel.h"
#include "game/actors/Monster.h"
#include "game/actors/NavMeshAgent2D.h"
#include "game/actors/Npc.h"
#include "game/actors/Player.h"
#include "game/actors/interest/NetworkProximityGridChecker.h"
#include "game/client/services/BaseAnimationController.h"
#include "game/client/services/DamageEffectController.h"
#include "game/client/services/SkillCastArea.h"
#include "game/client/services/SpeechBubbleController.h"
#include "game/content/ContentLoader.h"
#include "game/content/Utils.h"

namespace {

template <class T>
T* FindOnObject(const engine::GameObject& object) {
    // The object's own component wins over one on a child; the result is null when neither has it.
    if (T* found = object.GetComponent<T>()) return found;
    return object.GetComponentInChildren<T>();
}

std::string StripClone(std::string name) {
    static constexpr std::string_view suffix = "(Clone)";
    // Removes each occurrence wherever it stands, so "Wolf (Clone)(Clone)" becomes "Wolf " and the
    // trimming below gives "Wolf".
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix)) name.erase(at, suffix.size());
    // The parameter is unsigned because isspace is undefined for negative char values.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space character. A name of
    // blanks only is already empty here, and nothing more is erased.
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    return name;
}

}  // namespace

// The four lists are registered as sync objects of their own and have no bit in EntityBits. Server
// and client both run this constructor, so the order of registration is the same on both.
Entity::Entity() {
    RegisterCalls();
    RegisterSyncObject(skills);
    RegisterSyncObject(buffs);
    RegisterSyncObject(inventory);
    RegisterSyncObject(equipment);
}

Entity::~Entity() = default;

// The string is the key in the table and is separate from the member, so renaming a member need
// not change its key. The base class declares its fields first.
void Entity::DeclareFields(engine::FieldTable& fields) {
    NetworkBehaviour::DeclareFields(fields);
    fields.Field("hashRealm", &Entity::hashRealm);
    fields.Field("hashAlly", &Entity::hashAlly);
    fields.Field("_aggroBehaviour", &Entity::_aggroBehaviour);
    fields.Field("_invisible", &Entity::_invisible);
    fields.Field("_frozen", &Entity::_frozen);
    fields.Field("_state", &Entity::_state);
    fields.Field("_level", &Entity::_level);
    fields.Field("_healthMax", &Entity::_healthMax);
    fields.Field("invincible", &Entity::invincible);
    fields.Field("_health", &Entity::_health);
    fields.Field("healthRecovery", &Entity::healthRecovery);
    fields.Field("_healthRecoveryRate", &Entity::_healthRecoveryRate);
    fields.Field("_manaMax", &Entity::_manaMax);
    fields.Field("_mana", &Entity::_mana);
    fields.Field("manaRecovery", &Entity::manaRecovery);
    fields.Field("_manaRecoveryRate", &Entity::_manaRecoveryRate);
    fields.Field("_pysicalDamage", &Entity::_pysicalDamage);
    fields.Field("_magicalDamage", &Entity::_magicalDamage);
    fields.Field("_pysicalDefense", &Entity::_pysicalDefense);
    fields.Field("_magicalDefense", &Entity::_magicalDefense);
    fields.Field("_blockChance", &Entity::_blockChance);
    fields.Field("_criticalChance", &Entity::_criticalChance);
    fields.Field("_speed", &Entity::_speed);
    fields.Field("_effectMount", &Entity::_effectMount);
    fields.Field("_gold", &Entity::_gold);
    fields.Field("nameOverlay", &Entity::nameOverlay);
    fields.Field("stunnedOverlay", &Entity::stunnedOverlay);
}

// OnCreate runs these by their common prefix "Awake_", so a hook's name is part of how it is
// found.
void Entity::RegisterHooks(HookRegistrar<Entity>& hooks) {
    hooks.Protected(HOOK_METHOD(Entity, Awake_VOK));
    hooks.Protected(HOOK_METHOD(Entity, Awake_VOK_PvPZone));
    hooks.Protected(HOOK_METHOD(Entity, Awake_VOK_WaveSpawnerEntity));
    hooks.Protected(HOOK_METHOD(Entity, Awake_Management));
}

void Entity::Awake_VOK() { _VOK_modifierSpeed = 0.0f; }

void Entity::Awake_VOK_PvPZone() {
    // Keeps the starting hashes apart, so a later change of realm or ally does not lose them.
    _originalRealm = hashRealm;
    _originalAlly = hashAlly;
}

void Entity::Awake_VOK_WaveSpawnerEntity() { GetGameObject().SetName(StripClone(GetGameObject().Name())); }

// Does the same as the wave spawner hook; stripping an already stripped name changes nothing, so
// their order does not matter.
void Entity::Awake_Management() { GetGameObject().SetName(StripClone(GetGameObject().Name())); }

// ---- Synchronised properties

Entity* Entity::target() const {
    // The reference is resolved on each read, so callers must expect null even after a target was
    // set.
    engine::net::NetworkIdentity* identity = _target.Get(*this);
    return identity ? identity->GetGameObject().GetComponent<Entity>() : nullptr;
}

void Entity::SetTarget(EntityBase* value) {
    // Set reports whether the reference changed, so choosing the same target again sends nothing.
    if (_target.Set(value ? &value->Identity() : nullptr)) SetDirtyBit(TargetBit);
}

void Entity::SetLevel(int32_t value) { SetSyncVar(_level, value, LevelBit); }

// A falling maximum does not touch the stored value: with 120 stored, a maximum of 100 reads as
// 100, and 120 shows again once the maximum is back.
int32_t Entity::health() const { return std::min(_health, healthMax()); }

void Entity::SetHealth(int32_t value) {
    if (value == _health) return;
    // The inner max keeps the upper bound from dropping below 0, as std::clamp is undefined when
    // its bounds cross. The cap is the maximum at this moment, so raise level or buffs before
    // filling health: 150 against a maximum of 100 is stored as 100.
    _health = std::clamp(value, 0, std::max(0, healthMax()));
    SetDirtyBit(HealthBit);
}

int32_t Entity::mana() const { return std::min(_mana, manaMax()); }

void Entity::SetMana(int32_t value) {
    if (value == _mana) return;
    // Same rule as for health, with the mana maximum of the moment.
    _mana = std::clamp(value, 0, std::max(0, manaMax()));
    SetDirtyBit(ManaBit);
}

// Clamped before the comparison, so adding gold at the cap marks nothing. The 64-bit argument lets
// a caller's sum pass the 32-bit range and still end at GoldMax.
void Entity::SetGold(int64_t value) { SetSyncVar(_gold, std::clamp<int64_t>(value, 0, GoldMax), GoldBit); }

void Entity::SetCurrentSkill(int32_t value) { SetSyncVar(_currentSkill, value, CurrentSkillBit); }
void Entity::SetCancelSkill(bool value) { SetSyncVar(_cancelSkill, value, CancelSkillBit); }
void Entity::SetIsPlayDeadAniamtion(bool value) { SetSyncVar(_isPlayDeadAniamtion, value, IsPlayDeadAniamtionBit); }
void Entity::SetLastAggressorName(std::optional<std::string> value) {
    SetSyncVar(_lastAggressorName, value, LastAggressorNameBit);
}
void Entity::SetCannotCast(bool value) { SetSyncVar(_cannotCast, value, CannotCastBit); }
// Changes the hash alone; VOK_setRealm is the way to keep the template pointer in step with it.
void Entity::SetHashRealm(int32_t value) { SetSyncVar(hashRealm, value, HashRealmBit); }
void Entity::SetHashAlly(int32_t value) { SetSyncVar(hashAlly, value, HashAllyBit); }
void Entity::SetInvisible(int32_t value) { SetSyncVar(_invisible, value, InvisibleBit); }
void Entity::SetFrozen(int32_t value) { SetSyncVar(_frozen, value, FrozenBit); }

// ---- Operations

void Entity::stateChange(const std::string& stackState) { SetSyncVar(_state, stackState, StateBit); }

void Entity::Hide() {
    // On a refused call nothing is changed; the string names the method for the guard.
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Entity::Hide()")) return;
    Identity().forceHidden = true;
}

void Entity::Show() {
    if (!engine::net::NetworkGuard::ServerOnly("System.Void Entity::Show()")) return;
    Identity().forceHidden = false;
}

int32_t Entity::VisRange() { return NetworkProximityGridChecker::visRange; }

// Two independent causes: the identity's forced hiding set by Hide, and the synchronised
// _invisible value of exactly 1. Show clears only the first.
bool Entity::IsHidden() const { return Identity().forceHidden || _invisible == 1; }

bool Entity::IsMoving() const {
    if (!agent) return false;
    // A path still being computed counts as moving, as does any remaining velocity after the agent
    // is within its stopping distance.
    return agent->pathPending() || agent->remainingDistance() > agent->stoppingDistance() ||
           agent->velocity() != engine::Vector2{0.0f, 0.0f};
}

float Entity::HealthPercent() const {
    // Read once into locals because each call sums passives and buffs again. The zero test below
    // avoids a division by zero; 75 of 150 gives 0.5.
    int32_t current = health();
    int32_t maximum = healthMax();
    return current != 0 && maximum != 0 ? static_cast<float>(current) / static_cast<float>(maximum) : 0.0f;
}

float Entity::ManaPercent() const {
    int32_t current = mana();
    int32_t maximum = manaMax();
    return current != 0 && maximum != 0 ? static_cast<float>(current) / static_cast<float>(maximum) : 0.0f;
}

bool Entity::IsVisualObject(uint32_t netID) const {
    engine::net::NetworkConnection* connection = ConnectionToClient();
    return connection == nullptr || connection->Observes(netID);
}

void Entity::OnDespawn() {
    // Hide returns early off the server, but OnDeath is called either way.
    Hide();
    OnDeath();
}

engine::Transform* Entity::CreateEffect(const std::string& effectName, engine::Vector3 pivot, bool isDeadCheck,
                                        bool changeParent) {
    // Callers must accept null: it is returned on a server, for a dead entity when isDeadCheck is
    // set, and when no template is found.
    if (IsServer()) return nullptr;
    if (isDeadCheck && _state == "DEAD") return nullptr;
    const engine::Template* effect = ContentLoader::LoadPath<engine::Template>(effectName);
    if (!effect) return nullptr;
    engine::Vector3 at = GetTransform().Position() + pivot;
    // The position is in world space in both cases; with changeParent the effect becomes a child
    // of this object.
    engine::GameObject& made = GetScene().Instantiate(*effect, at, {}, changeParent ? &GetGameObject() : nullptr, true);
    return &made.GetTransform();
}

void Entity::RemoveCastSkillArea() {
    // Get gives null when the area no longer exists, and the handle is cleared in either case.
    if (SkillCastArea* area = _skillCastArea.Get()) GetScene().Destroy(area->GetGameObject());
    _skillCastArea.Reset();
}

void Entity::InitilizeSpeechBubble(engine::Vector3 pivot) {
    // An existing bubble ends the call, so calling it again does not create a second one.
    if (IsServer() || speechBubbleController) return;
    const engine::Template* bubble = ContentLoader::LoadPath<engine::Template>("SpeechBubbleController");
    if (!bubble) return;
    engine::Vector3 at = GetTransform().Position() + pivot;
    engine::GameObject& made = GetScene().Instantiate(*bubble, at, {}, &GetGameObject(), true);
    // Stays null if the template has no such component; Tick tests for that.
    speechBubbleController = FindOnObject<SpeechBubbleController>(made);
    if (auto* text = FindOnObject<engine::render::TextLabel>(made)) {
        text->SetSortingLayerName("WorldUI");
        text->sortingOrder = 1;
    }
}

engine::Transform* Entity::effectMount() const {
    engine::GameObject* mount = _effectMount.Get();
    return mount ? &mount->GetTransform() : nullptr;
}

bool Entity::IsNpc() const { return dynamic_cast<const Npc*>(this) != nullptr; }

// ---- Life cycle

void Entity::OnCreate() {
    // The hooks run before the components below are looked up, so a hook cannot rely on agent,
    // collider or the controllers.
    Utils::InvokeMany<Entity>(this, "Awake_");
    engine::GameObject& object = GetGameObject();
    agent = FindOnObject<NavMeshAgent2D>(object);
    collider = FindOnObject<engine::physics::Collider2D>(object);
    audioSource = FindOnObject<engine::audio::AudioSource>(object);
    animationController = FindOnObject<BaseAnimationController>(object);
    damageEffectController = FindOnObject<DamageEffectController>(object);
    // Initialised only after all lookups, so a controller that reads this entity finds the
    // component pointers already filled.
    if (animationController) {
        animationControllerTransform = &animationController->GetTransform();
        animationController->Initialize(*this);
    }
    if (damageEffectController) damageEffectController->Initialize(*this);
}

void Entity::OnEnable() {
    // The side is known only once the object is spawned; a client copy's
    // first fade-in comes with its client start.
    if (NetId() != 0 && !IsServer() && animationController) animationController->StartFadeInAnimation();
}

void Entity::OnStartClient() {
    // A host is also a server and stops here, so it gets neither the bubble nor the fade-in from
    // this method.
    if (IsServer()) return;
    InitilizeSpeechBubble({0.0f, 1.5f, 0.0f});
    if (animationController) animationController->StartFadeInAnimation();
}

void Entity::OnStartServer() {
    ScheduleRepeating("Recover", 1.0, 1.0, [this] { Recover(); });
    // An entity that starts without health goes to DEAD before the OnStartServer_ hooks run, so
    // they see the final state.
    if (health() == 0) stateChange("DEAD");
    Utils::InvokeMany<Entity>(this, "OnStartServer_");
}

// ---- Tick

bool Entity::IsWorthUpdating() {
    // Counts calls, not seconds: 30 lowered by 0.1 a call lasts about 300 calls. An NPC is thus
    // updated about once in 300 calls even when nobody observes it, and on its first call, as the
    // counter starts at 0.
    if (worthLateUpdate <= 0.0f) {
        worthLateUpdate = 30.0f;
        if (IsNpc()) return true;
    }
    worthLateUpdate = worthLateUpdate + -0.1f;
    const engine::net::NetworkIdentity& identity = Identity();
    // Hidden entities stay worth updating, since hiding can leave them without observers and their
    // state would otherwise stand still.
    return !identity.HasObserverTable() || identity.ObserverCount() > 0 || identity.forceHidden || _invisible == 1;
}

void Entity::Tick() {
    // Stored for the late ticks, which follow this decision through WorthUpdatingThisFrame.
    worthUpdatingThisFrame_ = IsWorthUpdating();
    if (worthUpdatingThisFrame_) {
        if (agent) agent->SetSpeed(speed());
        // Two separate tests, because a host is client and server at once and runs both.
        if (IsClient()) UpdateClient();
        if (IsServer()) {
            // Buff cleanup and the dropping of a hidden target come first, so the state function
            // decides on the cleaned-up values.
            CleanupBuffs();
            if (Entity* current = target(); current && current->IsHidden()) SetTarget(nullptr);
            stateChange(UpdateServer());
        }
        engine::Vector2 velocity = agent ? agent->velocity() : engine::Vector2{};
        // Movement decides the facing before the target does. An entity that stands still without
        // a target keeps its last direction.
        if (velocity != engine::Vector2{0.0f, 0.0f}) {
            lookDirection = Utils::OrthonormalVector2(velocity, lookDirection);
        } else if (Entity* current = target()) {
            engine::Vector2 toTarget = current->GetTransform().Position().XY() - GetTransform().Position().XY();
            lookDirection = Utils::OrthonormalVector2(toTarget, lookDirection);
        }
    }
    // From here on the work is done every tick, also for an entity not worth updating.
    UpdateOverlays();
    if (damageEffectController) damageEffectController->OnUpdate();
    if (speechBubbleController) speechBubbleController->OnUpdate();
    // The indicator lives only as long as the state reads CASTING; the first tick in another state
    // destroys it.
    if (SkillCastArea* area = _skillCastArea.Get()) {
        if (_state == "CASTING")
            area->OnUpdate();
        else
            RemoveCastSkillArea();
    }
}

void Entity::UpdateOverlays() {
    if (engine::render::TextLabel* label = nameOverlay.Get()) {
        // Without a local player, as on a dedicated server, the label keeps its colour.
        if (dynamic_cast<const Monster*>(this) != nullptr && Player::localPlayer != nullptr) {
            // Level bands of five: the local player's own band is white.
            int32_t own = Player::localPlayer->level() / 5;
            // Integer division makes levels 10 to 14 band 2. For a player of level 12, a monster
            // of level 9 is in band 1 and green, and one of level 15 is in band 3 and yellow.
            int32_t band = _level / 5;
            label->style.color = band == own  ? engine::render::Color::White()
                                 : band < own ? engine::render::Color{0.0f, 1.0f, 0.0f, 1.0f}
                                              : engine::render::Color{1.0f, 0.92f, 0.016f, 1.0f};
        }
        label->text = GetGameObject().Name();
    }
    if (engine::render::TextLabel* label = stunnedOverlay.Get()) label->SetEnabled(_state == "STUNNED");
}

std::string Entity::InvalidState() const {
    engine::Log::Error("invalid state:" + _state);
    // DispatchState returns this as the next state, so an unknown state name falls back to idling
    // instead of repeating.
    return "IDLE";
}

// ---- Synchronised state

bool Entity::OnSerialize(engine::net::NetworkWriter& writer, bool initialState) {
    // A first snapshot carries all fifteen fields and no mask, as the reader assumes the same set.
    // Later updates send the mask first so that the reader knows which fields follow.
    uint64_t mask = initialState ? EntityBits : DirtyBits();
    if (!initialState) WriteDirtyBits(writer);
    // The stream has no field markers: a new field needs its bit, a write here and a read at the
    // same place in OnDeserialize with the matching type, or each later value is misread.
    if (mask & LastAggressorNameBit) writer.WriteOptionalString(_lastAggressorName);
    if (mask & CannotCastBit) writer.WriteBool(_cannotCast);
    if (mask & HashRealmBit) writer.WritePackedInt32(hashRealm);
    if (mask & HashAllyBit) writer.WritePackedInt32(hashAlly);
    if (mask & InvisibleBit) writer.WritePackedInt32(_invisible);
    if (mask & FrozenBit) writer.WritePackedInt32(_frozen);
    if (mask & StateBit) writer.WriteString(_state);
    if (mask & TargetBit) _target.Write(writer);
    if (mask & LevelBit) writer.WritePackedInt32(_level);
    if (mask & HealthBit) writer.WritePackedInt32(_health);
    if (mask & ManaBit) writer.WritePackedInt32(_mana);
    if (mask & CurrentSkillBit) writer.WritePackedInt32(_currentSkill);
    if (mask & CancelSkillBit) writer.WriteBool(_cancelSkill);
    if (mask & GoldBit) writer.WritePackedInt64(_gold);
    if (mask & IsPlayDeadAniamtionBit) writer.WriteBool(_isPlayDeadAniamtion);
    // Tells whether any field of this class was written; bits from 15 up do not count.
    return (mask & EntityBits) != 0;
}

void Entity::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    // Must pick the mask by the same rule as OnSerialize. Fields are assigned directly, not
    // through the setters, so receiving marks nothing dirty.
    uint64_t mask = initialState ? EntityBits : ReadDirtyBits(reader);
    // Received values are stored as they are: the server already clamped them.
    if (mask & LastAggressorNameBit) _lastAggressorName = reader.ReadOptionalString();
    if (mask & CannotCastBit) _cannotCast = reader.ReadBool();
    // Only the hashes arrive; the Realm and Ally pointers are not changed by this.
    if (mask & HashRealmBit) hashRealm = reader.ReadPackedInt32();
    if (mask & HashAllyBit) hashAlly = reader.ReadPackedInt32();
    if (mask & InvisibleBit) _invisible = reader.ReadPackedInt32();
    if (mask & FrozenBit) _frozen = reader.ReadPackedInt32();
    if (mask & StateBit) _state = reader.ReadString();
    if (mask & TargetBit) _target.Read(reader);
    if (mask & LevelBit) _level = reader.ReadPackedInt32();
    if (mask & HealthBit) _health = reader.ReadPackedInt32();
    if (mask & ManaBit) _mana = reader.ReadPackedInt32();
    if (mask & CurrentSkillBit) _currentSkill = reader.ReadPackedInt32();
    if (mask & CancelSkillBit) _cancelSkill = reader.ReadBool();
    if (mask & GoldBit) _gold = reader.ReadPackedInt64();
    if (mask & IsPlayDeadAniamtionBit) _isPlayDeadAniamtion = reader.ReadBool();
}
