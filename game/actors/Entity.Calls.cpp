/*
 * Holds the sending side of the entity's remote calls and the table that ties each call name to
 * its receiver. A sender packs its arguments through Rpc, Target or TargetTo, naming the receiving
 * member function as a template argument. RegisterCalls binds that same member function to a name
 * and a kind, so an incoming call can be led to it. A new call therefore needs a sender, a
 * receiver, a registration and an entry in CallNames that agree with each other.
 */
#include "game/actors/Entity.h"
#include "engine/net/RemoteCallRegistry.h"
#include "game/actors/SkillNetCodec.h"

using engine::Vector2;
using engine::net::NetworkConnection;
using engine::net::NetworkIdentity;
using engine::net::RemoteCallKind;
using engine::net::RemoteCallRegistry;

// The names match the strings used in RegisterCalls, in the same order. The list is built once and
// returned by reference, so callers share one vector for the life of the process.
const std::vector<std::string>& Entity::CallNames() {
    static const std::vector<std::string> names{
        "RpcSpawnBuffEffect",     "RpcSpawnEffect",         "RpcSpawnNonTargetEffect", "RpcCastingSkillAnimation",
        "RpcSkillWarp",           "RpcSkillCastStarted",    "RpcSkillCastFinished",    "Target_VOK_JukeboxRevert",
        "Target_VOK_Jukebox",     "TargetSpawnEffect",      "TargetRangeSpawnEffect",  "TargetSpawnClientBuff",
        "TargetOnDamageReceived", "TargetOnAddHpMpReceived"};
    return names;
}

void Entity::RegisterCalls() {
    // The lambda runs as the initialiser of a function-local static, so repeated calls register
    // nothing twice, and threads that arrive during the first call wait until it has finished.
    static const bool registered = [] {
        constexpr RemoteCallKind rpc = RemoteCallKind::ClientRpc;
        constexpr RemoteCallKind target = RemoteCallKind::TargetRpc;
        // The member function is a template argument, so a renamed receiver fails to compile here,
        // while the class and call names are plain strings that the compiler cannot check against
        // CallNames.
        RemoteCallRegistry::Register<&Entity::OnRpcSpawnBuffEffect>(rpc, "Entity", "RpcSpawnBuffEffect");
        RemoteCallRegistry::Register<&Entity::OnRpcSpawnEffect>(rpc, "Entity", "RpcSpawnEffect");
        RemoteCallRegistry::Register<&Entity::OnRpcSpawnNonTargetEffect>(rpc, "Entity", "RpcSpawnNonTargetEffect");
        RemoteCallRegistry::Register<&Entity::OnRpcCastingSkillAnimation>(rpc, "Entity", "RpcCastingSkillAnimation");
        RemoteCallRegistry::Register<&Entity::OnRpcSkillWarp>(rpc, "Entity", "RpcSkillWarp");
        RemoteCallRegistry::Register<&Entity::OnRpcSkillCastStarted>(rpc, "Entity", "RpcSkillCastStarted");
        RemoteCallRegistry::Register<&Entity::OnRpcSkillCastFinished>(rpc, "Entity", "RpcSkillCastFinished");
        // From here on the calls are registered as TargetRpc; their senders use Target or TargetTo
        // where those above use Rpc.
        RemoteCallRegistry::Register<&Entity::OnTarget_VOK_JukeboxRevert>(target, "Entity", "Target_VOK_JukeboxRevert");
        RemoteCallRegistry::Register<&Entity::OnTarget_VOK_Jukebox>(target, "Entity", "Target_VOK_Jukebox");
        RemoteCallRegistry::Register<&Entity::OnTargetSpawnEffect>(target, "Entity", "TargetSpawnEffect");
        RemoteCallRegistry::Register<&Entity::OnTargetRangeSpawnEffect>(target, "Entity", "TargetRangeSpawnEffect");
        RemoteCallRegistry::Register<&Entity::OnTargetSpawnClientBuff>(target, "Entity", "TargetSpawnClientBuff");
        RemoteCallRegistry::Register<&Entity::OnTargetOnDamageReceived>(target, "Entity", "TargetOnDamageReceived");
        RemoteCallRegistry::Register<&Entity::OnTargetOnAddHpMpReceived>(target, "Entity", "TargetOnAddHpMpReceived");
        return true;
    }();
    (void)registered;
}

// ---- Senders

void Entity::RpcSpawnBuffEffect(const std::string& skillName, Vector2 spawnPos) {
    // The arguments follow the receiver's parameter order, here as in the other senders; a change
    // to one signature has to be made in both places.
    Rpc<&Entity::OnRpcSpawnBuffEffect>(skillName, spawnPos);
}
void Entity::RpcSpawnEffect(const std::string& skillName, bool followSkill, NetworkIdentity* spawnTargetID,
                            Vector2 Pos) {
    // The target goes as an identity pointer, and the receiver has to cope with null, as EntityOf
    // does when it looks up the entity.
    Rpc<&Entity::OnRpcSpawnEffect>(skillName, followSkill, spawnTargetID, Pos);
}
void Entity::RpcSpawnNonTargetEffect(const std::string& skillName, bool followSkill, Vector2 Pos) {
    Rpc<&Entity::OnRpcSpawnNonTargetEffect>(skillName, followSkill, Pos);
}
void Entity::RpcCastingSkillAnimation(NetworkIdentity* nid, const std::string& skillName, int32_t skillLevel,
                                      Vector2 nonTargetPos) {
    Rpc<&Entity::OnRpcCastingSkillAnimation>(nid, skillName, skillLevel, nonTargetPos);
}
void Entity::RpcSkillWarp(NetworkIdentity* nid, Vector2 targetVector) {
    Rpc<&Entity::OnRpcSkillWarp>(nid, targetVector);
}
// Sends only a number, whereas RpcSkillCastFinished passes the whole Skill value.
void Entity::RpcSkillCastStarted(int32_t currentSkill) { Rpc<&Entity::OnRpcSkillCastStarted>(currentSkill); }
void Entity::RpcSkillCastFinished(const Skill& skill) { Rpc<&Entity::OnRpcSkillCastFinished>(skill); }
// The caller chooses the connection, so this goes through TargetTo. The Target senders below take
// no connection argument.
void Entity::Target_VOK_JukeboxRevert(NetworkConnection* connection) {
    TargetTo<&Entity::OnTarget_VOK_JukeboxRevert>(connection);
}
void Entity::Target_VOK_Jukebox(NetworkConnection* connection) { TargetTo<&Entity::OnTarget_VOK_Jukebox>(connection); }
void Entity::TargetSpawnEffect(const std::string& skillName, bool followSkill, NetworkIdentity* spawnTargetID,
                               Vector2 Pos) {
    // Takes the same arguments as RpcSpawnEffect, whose receiver hands its own straight to this
    // call's receiver, so both show the same effect.
    Target<&Entity::OnTargetSpawnEffect>(skillName, followSkill, spawnTargetID, Pos);
}
void Entity::TargetRangeSpawnEffect(const std::string& skillName, bool followSkill, Vector2 TargetPos, Vector2 Pos) {
    // Both positions are Vector2, so swapping them would still compile; the target position comes
    // first here and in the receiver.
    Target<&Entity::OnTargetRangeSpawnEffect>(skillName, followSkill, TargetPos, Pos);
}
void Entity::TargetSpawnClientBuff(const std::string& buffName, NetworkIdentity* spawnTargetID) {
    Target<&Entity::OnTargetSpawnClientBuff>(buffName, spawnTargetID);
}
void Entity::TargetOnDamageReceived(NetworkIdentity* tartgetNetId, const std::string& skillName, int32_t pysicalDmg,
                                    int32_t magicalDmg, DamageType pysicalDamageType, DamageType magicalDamageType,
                                    int32_t addFixedDamage, int32_t HitDiv) {
    // Physical and magical damage travel as separate amounts with separate types, and each
    // DamageType takes one byte through its own codec.
    Target<&Entity::OnTargetOnDamageReceived>(tartgetNetId, skillName, pysicalDmg, magicalDmg, pysicalDamageType,
                                              magicalDamageType, addFixedDamage, HitDiv);
}
void Entity::TargetOnAddHpMpReceived(NetworkIdentity* tartgetNetId, const std::string& skillName, int32_t addHP,
                                     int32_t addMP, int32_t HitDiv) {
    Target<&Entity::OnTargetOnAddHpMpReceived>(tartgetNetId, skillName, addHP, addMP, HitDiv);
}

// ---- Receivers: the arguments are read by the registry; the music calls
// take their arguments only. Those of combat and casting are in combat/, the
// effect calls and the cast start in Entity.Effects.cpp.

void Entity::OnTarget_VOK_JukeboxRevert(NetworkConnection*) {}
// The body is empty, but the function must exist, since both the sender and the registration take
// its address.
void Entity::OnTarget_VOK_Jukebox(NetworkConnection*) {}
