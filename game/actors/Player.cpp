/*
 * Sets up a player's networked state and moves it between server and clients. Construction
 * registers the lists and the message handler, the setters store values and mark dirty bits,
 * OnSerialize writes the marked fields, and OnDeserialize puts them back into the members. Each
 * field has one bit, from 15 to 51, which ties together the code that marks, writes and reads it.
 * The stream holds no field names, so writer and reader must visit the fields in the same order
 * with matching encodings. The pet and the next target are kept as network references and turned
 * into components when asked for.
 */
#include "game/actors/Player.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/render/TextLabel.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Pet.h"

// Both times start from a single clock reading. Copying saveTime is valid because the class
// declares it before macroTime, and members are initialised in declaration order, whatever the
// order written here.
Player::Player() : saveTime(engine::SystemClock::Instance().UtcSeconds()), macroTime(saveTime) {
    RegisterCalls();
    RegisterSyncObject(VOK_travelroutes);
    RegisterSyncObject(VOK_playerWarehouse);
    // This list is a member of PlayerBase. Base classes are fully constructed before this body
    // runs, so it already exists and can be registered among the player's own lists.
    RegisterSyncObject(quests);
    RegisterSyncObject(tradeOfferItems);
    // The handler is tied to a string, so renaming the method does not change the message name,
    // and the compiler will not notice if the two drift apart.
    OnMessage("OnSkillCastFinished", &Player::OnSkillCastFinished);
}

Player::~Player() = default;

// The strings are the names that templates use, and they need not match the members:
// "experienceMax" fills _experienceMax. className is also a synchronised field, but the table
// points at the member itself, not at SetClassName. A value placed this way marks no dirty bit and
// reaches clients with the initial state, which carries every player field.
void Player::DeclareFields(engine::FieldTable& fields) {
    Entity::DeclareFields(fields);
    fields.Field("className", &Player::className);
    fields.Field("inventorySize", &Player::inventorySize);
    fields.Field("activeQuestLimit", &Player::activeQuestLimit);
    fields.Field("pickupRange", &Player::pickupRange);
    fields.Field("interactionRange", &Player::interactionRange);
    fields.Field("experienceMax", &Player::_experienceMax);
    fields.Field("EffectOnOff", &Player::EffectOnOff);
    fields.Field("localPlayerClickThrough", &Player::localPlayerClickThrough);
    fields.Field("autoRetaliation", &Player::autoRetaliation);
    fields.Field("advanceOverlay", &Player::advanceOverlay);
    fields.Field("guildOverlay", &Player::guildOverlay);
}

void Player::RegisterHooks(HookRegistrar<Player>& hooks) { hooks.Inherits<Entity>(); }

// ---- Setters

void Player::SetPlayerWarehouseGold(int64_t value) { SetSyncVar(_playerWarehouseGold, value, PlayerWarehouseGoldBit); }
// As in the other setters here, the member and its bit must belong together. A wrong bit would
// still compile, but the new value would stay unsent while some other field went out in its place.
// Assigning the member directly has a similar effect: nothing marks it for the next update.
void Player::SetPlayerWarehouseLevel(int32_t value) {
    SetSyncVar(_playerWarehouseLevel, value, PlayerWarehouseLevelBit);
}
void Player::SetInAreaOpenPvp(bool value) { SetSyncVar(inAreaOpenPvp, value, InAreaOpenPvpBit); }
void Player::SetInAreaRealmPvp(bool value) { SetSyncVar(inAreaRealmPvp, value, InAreaRealmPvpBit); }
void Player::SetInAreaPartyPvp(bool value) { SetSyncVar(inAreaPartyPvp, value, InAreaPartyPvpBit); }
void Player::SetInAreaGuildPvp(bool value) { SetSyncVar(inAreaGuildPvp, value, InAreaGuildPvpBit); }

// The hook gets the new count while _numPlayers still holds the old one, the same order as in
// OnDeserialize. Going from 3 to 4 on a host, it receives 4, the member still reads 3, and then 4
// is stored. If the hook itself sets 5, that inner call stores 5 without running the hook again,
// and the outer call then stores 4, so the outer value wins. A server without a local client skips
// the hook.
void Player::SetNumPlayers(int32_t value) {
    // On a host the hook runs for every set, changed or not; a set made from
    // inside the hook does not run it again.
    if (IsServer() && IsClient() && !inPropertyChanged) {
        inPropertyChanged = true;
        try {
            OnPropertyChanged(value);
        } catch (...) {
            // Without this reset, one exception would leave the flag set and later calls would
            // skip the hook for good. The rethrow also leaves before the count is stored, so the
            // old value stays.
            inPropertyChanged = false;
            throw;
        }
        inPropertyChanged = false;
    }
    SetSyncVar(_numPlayers, value, NumPlayersBit);
}

void Player::SetAccess(int32_t value) { SetSyncVar(_access, value, AccessBit); }
void Player::SetMuted(int32_t value) { SetSyncVar(_muted, value, MutedBit); }
void Player::SetPVPUser(bool value) { SetSyncVar(PVPUser, value, PVPUserBit); }
void Player::SetClassName(const std::string& value) { SetSyncVar(className, value, ClassNameBit); }
void Player::SetPvpPoint(int32_t value) { SetSyncVar(PvpPoint, value, PvpPointBit); }
void Player::SetAbilityTanker(int32_t value) { SetSyncVar(AbilityTanker, value, AbilityTankerBit); }
void Player::SetAbilityDPS(int32_t value) { SetSyncVar(AbilityDPS, value, AbilityDPSBit); }
void Player::SetAbilityHealer(int32_t value) { SetSyncVar(AbilityHealer, value, AbilityHealerBit); }
void Player::SetSkillTanker(int32_t value) { SetSyncVar(SkillTanker, value, SkillTankerBit); }
void Player::SetSkillDPS(int32_t value) { SetSyncVar(SkillDPS, value, SkillDPSBit); }
void Player::SetSkillHealer(int32_t value) { SetSyncVar(SkillHealer, value, SkillHealerBit); }
void Player::SetReincarnation(int32_t value) { SetSyncVar(Reincarnation, value, ReincarnationBit); }
void Player::SetAdvanceJob(int32_t value) { SetSyncVar(AdvanceJob, value, AdvanceJobBit); }
void Player::SetStrength(int32_t value) { SetSyncVar(strength, value, StrengthBit); }
void Player::SetDexterity(int32_t value) { SetSyncVar(dexterity, value, DexterityBit); }
void Player::SetIntelligence(int32_t value) { SetSyncVar(intelligence, value, IntelligenceBit); }
void Player::SetSkillExperience(int64_t value) { SetSyncVar(_skillExperience, value, SkillExperienceBit); }
void Player::SetTrash(const ItemSlot& value) { SetSyncVar(trash, value, TrashBit); }
void Player::SetTradeRequestFrom(const std::string& value) {
    SetSyncVar(_tradeRequestFrom, value, TradeRequestFromBit);
}
void Player::SetTradeStatus(TradeStatus value) { SetSyncVar(tradeStatus, value, TradeStatusBit); }
void Player::SetTradeOfferGold(int64_t value) { SetSyncVar(tradeOfferGold, value, TradeOfferGoldBit); }
void Player::SetCoins(int64_t value) { SetSyncVar(coins, value, CoinsBit); }
void Player::SetGuildInviteFrom(const std::string& value) { SetSyncVar(guildInviteFrom, value, GuildInviteFromBit); }
// The guild has one bit for the whole record, so a change to any part of it sends all of it again.
// The party and the trash slot work the same way.
void Player::SetGuild(const Guild& value) { SetSyncVar(guild, value, GuildBit); }
void Player::SetParty(const Party& value) { SetSyncVar(party, value, PartyBit); }
void Player::SetPartyInviteFrom(const std::string& value) { SetSyncVar(partyInviteFrom, value, PartyInviteFromBit); }

// The reference is resolved on each call and nothing is cached. The result is null when no object
// is found, so callers must check it.
Pet* Player::activePet() const {
    engine::net::NetworkIdentity* identity = _activePet.Get(*this);
    return identity ? identity->GetGameObject().GetComponent<Pet>() : nullptr;
}

// Null clears the reference. The bit is marked only when Set returns true, so the result must not
// be ignored: marking regardless would resend an unchanged pet.
void Player::SetActivePet(PetBase* value) {
    if (_activePet.Set(value ? &value->Identity() : nullptr)) SetDirtyBit(ActivePetBit);
}

void Player::SetNextRiskyActionTime(double value) { SetSyncVar(_nextRiskyActionTime, value, NextRiskyActionTimeBit); }

Entity* Player::nextTarget() const {
    engine::net::NetworkIdentity* identity = _nextTarget.Get(*this);
    return identity ? identity->GetGameObject().GetComponent<Entity>() : nullptr;
}

// Follows the same pattern as SetActivePet: the target's identity is stored, not the pointer, and
// null means no next target.
void Player::SetNextTarget(Entity* value) {
    if (_nextTarget.Set(value ? &value->Identity() : nullptr)) SetDirtyBit(NextTargetBit);
}

void Player::OnPropertyChanged(int32_t) {}

// ---- Synchronised state

bool Player::OnSerialize(engine::net::NetworkWriter& writer, bool initialState) {
    // The entity's part goes first in the stream, and OnDeserialize calls its base first to match.
    bool wrote = Entity::OnSerialize(writer, initialState);
    // An initial state treats every player bit as set. Otherwise only marked fields follow: after
    // SetCoins and then SetStrength, bits 44 and 35 are set, and strength is written before coins
    // because the order below decides, not the order of the calls.
    uint64_t mask = initialState ? PlayerBits : DirtyBits();
    // The reader needs the mask to know which fields follow. An initial state leaves it out
    // because the reader assumes all of PlayerBits there; writing it in only one of the two places
    // would shift every later read.
    if (!initialState) WriteDirtyBits(writer);
    if (mask & PlayerWarehouseGoldBit) writer.WritePackedInt64(_playerWarehouseGold);
    if (mask & PlayerWarehouseLevelBit) writer.WritePackedInt32(_playerWarehouseLevel);
    if (mask & InAreaOpenPvpBit) writer.WriteBool(inAreaOpenPvp);
    if (mask & InAreaRealmPvpBit) writer.WriteBool(inAreaRealmPvp);
    if (mask & InAreaPartyPvpBit) writer.WriteBool(inAreaPartyPvp);
    if (mask & InAreaGuildPvpBit) writer.WriteBool(inAreaGuildPvp);
    if (mask & NumPlayersBit) writer.WritePackedInt32(_numPlayers);
    if (mask & AccessBit) writer.WritePackedInt32(_access);
    if (mask & MutedBit) writer.WritePackedInt32(_muted);
    if (mask & PVPUserBit) writer.WriteBool(PVPUser);
    if (mask & ClassNameBit) writer.WriteString(className);
    if (mask & PvpPointBit) writer.WritePackedInt32(PvpPoint);
    if (mask & AbilityTankerBit) writer.WritePackedInt32(AbilityTanker);
    if (mask & AbilityDPSBit) writer.WritePackedInt32(AbilityDPS);
    if (mask & AbilityHealerBit) writer.WritePackedInt32(AbilityHealer);
    if (mask & SkillTankerBit) writer.WritePackedInt32(SkillTanker);
    if (mask & SkillDPSBit) writer.WritePackedInt32(SkillDPS);
    if (mask & SkillHealerBit) writer.WritePackedInt32(SkillHealer);
    if (mask & ReincarnationBit) writer.WritePackedInt32(Reincarnation);
    if (mask & AdvanceJobBit) writer.WritePackedInt32(AdvanceJob);
    if (mask & StrengthBit) writer.WritePackedInt32(strength);
    if (mask & DexterityBit) writer.WritePackedInt32(dexterity);
    if (mask & IntelligenceBit) writer.WritePackedInt32(intelligence);
    if (mask & ExperienceBit) writer.WritePackedInt64(_experience);
    if (mask & SkillExperienceBit) writer.WritePackedInt64(_skillExperience);
    if (mask & TrashBit) RecordCodec::Write(writer, trash);
    if (mask & TradeRequestFromBit) writer.WriteString(_tradeRequestFrom);
    // The status travels as a single byte, so the enum's values must stay within 0 to 255.
    if (mask & TradeStatusBit) writer.WriteByte(static_cast<uint8_t>(tradeStatus));
    if (mask & TradeOfferGoldBit) writer.WritePackedInt64(tradeOfferGold);
    if (mask & CoinsBit) writer.WritePackedInt64(coins);
    if (mask & GuildInviteFromBit) writer.WriteString(guildInviteFrom);
    if (mask & GuildBit) RecordCodec::Write(writer, guild);
    if (mask & PartyBit) RecordCodec::Write(writer, party);
    if (mask & PartyInviteFromBit) writer.WriteString(partyInviteFrom);
    // Only the reference is sent here, not the pet's own state.
    if (mask & ActivePetBit) _activePet.Write(writer);
    if (mask & NextRiskyActionTimeBit) writer.WriteDouble(_nextRiskyActionTime);
    if (mask & NextTargetBit) _nextTarget.Write(writer);
    // DirtyBits may also hold entity bits, so the mask is cut down to PlayerBits. When only entity
    // fields changed, the answer rests on what the base call returned.
    return wrote || (mask & PlayerBits) != 0;
}

// Values go straight into the members, not through the setters, so receiving a field does not mark
// it dirty again. A field whose bit is clear keeps its present value. A new field needs its line
// at the same position here and in OnSerialize.
void Player::OnDeserialize(engine::net::NetworkReader& reader, bool initialState) {
    Entity::OnDeserialize(reader, initialState);
    uint64_t mask = initialState ? PlayerBits : ReadDirtyBits(reader);
    if (mask & PlayerWarehouseGoldBit) _playerWarehouseGold = reader.ReadPackedInt64();
    if (mask & PlayerWarehouseLevelBit) _playerWarehouseLevel = reader.ReadPackedInt32();
    if (mask & InAreaOpenPvpBit) inAreaOpenPvp = reader.ReadBool();
    if (mask & InAreaRealmPvpBit) inAreaRealmPvp = reader.ReadBool();
    if (mask & InAreaPartyPvpBit) inAreaPartyPvp = reader.ReadBool();
    if (mask & InAreaGuildPvpBit) inAreaGuildPvp = reader.ReadBool();
    if (mask & NumPlayersBit) {
        // The hook sees every received count before it is stored, changed or not.
        int32_t count = reader.ReadPackedInt32();
        // An override can compare its argument with _numPlayers to see the change. Anything it
        // stores there itself is overwritten by the next line.
        OnPropertyChanged(count);
        _numPlayers = count;
    }
    if (mask & AccessBit) _access = reader.ReadPackedInt32();
    if (mask & MutedBit) _muted = reader.ReadPackedInt32();
    if (mask & PVPUserBit) PVPUser = reader.ReadBool();
    if (mask & ClassNameBit) className = reader.ReadString();
    if (mask & PvpPointBit) PvpPoint = reader.ReadPackedInt32();
    if (mask & AbilityTankerBit) AbilityTanker = reader.ReadPackedInt32();
    if (mask & AbilityDPSBit) AbilityDPS = reader.ReadPackedInt32();
    if (mask & AbilityHealerBit) AbilityHealer = reader.ReadPackedInt32();
    if (mask & SkillTankerBit) SkillTanker = reader.ReadPackedInt32();
    if (mask & SkillDPSBit) SkillDPS = reader.ReadPackedInt32();
    if (mask & SkillHealerBit) SkillHealer = reader.ReadPackedInt32();
    if (mask & ReincarnationBit) Reincarnation = reader.ReadPackedInt32();
    if (mask & AdvanceJobBit) AdvanceJob = reader.ReadPackedInt32();
    if (mask & StrengthBit) strength = reader.ReadPackedInt32();
    if (mask & DexterityBit) dexterity = reader.ReadPackedInt32();
    if (mask & IntelligenceBit) intelligence = reader.ReadPackedInt32();
    // The received total is taken as it is; SetExperience and its level rules do not run here.
    if (mask & ExperienceBit) _experience = reader.ReadPackedInt64();
    if (mask & SkillExperienceBit) _skillExperience = reader.ReadPackedInt64();
    // The record reader must consume exactly what RecordCodec::Write produced, or every field
    // after it is read from the wrong place.
    if (mask & TrashBit) trash = RecordCodec::ReadItemSlot(reader);
    if (mask & TradeRequestFromBit) _tradeRequestFrom = reader.ReadString();
    if (mask & TradeStatusBit) tradeStatus = static_cast<TradeStatus>(reader.ReadByte());
    if (mask & TradeOfferGoldBit) tradeOfferGold = reader.ReadPackedInt64();
    if (mask & CoinsBit) coins = reader.ReadPackedInt64();
    if (mask & GuildInviteFromBit) guildInviteFrom = reader.ReadString();
    if (mask & GuildBit) guild = RecordCodec::ReadGuild(reader);
    if (mask & PartyBit) party = RecordCodec::ReadParty(reader);
    if (mask & PartyInviteFromBit) partyInviteFrom = reader.ReadString();
    // This only takes in the reference. The pet itself is looked up when activePet() is called.
    if (mask & ActivePetBit) _activePet.Read(reader);
    if (mask & NextRiskyActionTimeBit) _nextRiskyActionTime = reader.ReadDouble();
    if (mask & NextTargetBit) _nextTarget.Read(reader);
}
