/*
 * Carries the player's remote calls between client and server. A public wrapper such as
 * CmdUseSkill hands its arguments to Command or Target together with a pointer to the matching On
 * method, and that method runs on the receiving side. RegisterCalls ties the same pointers to a
 * call kind, a class name and a call name, and pulls in the groups registered by other methods. A
 * new call therefore needs a wrapper, a handler and a registration that agree on the handler. The
 * short handlers at the end store a flag, reset a counter or show a message.
 */
#include "game/actors/Player.h"
#include "engine/net/RemoteCallRegistry.h"
#include "engine/render/Color.h"
#include "game/client/services/UISystemMessage.h"

using engine::Vector2;
using engine::net::NetworkConnection;
using engine::net::NetworkIdentity;
using engine::net::RemoteCallKind;
using engine::net::RemoteCallRegistry;

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. It is written by hand: nothing here derives it from the registrations below, and
// changing one does not change the other.
const std::vector<std::string>& Player::CallNames() {
    static const std::vector<std::string> names{"CmdUseSkill",
                                                "CmdUpgradeSkill",
                                                "CmdAdvanceSkill",
                                                "CmdAdvanceSkillReset",
                                                "CmdIncreaseStrengths",
                                                "CmdIncreaseDexteritys",
                                                "CmdIncreaseIntelligences",
                                                "CmdIncreaseStrength",
                                                "CmdIncreaseDexterity",
                                                "CmdIncreaseIntelligence",
                                                "CmdIncreaseTanker",
                                                "CmdIncreaseDPS",
                                                "CmdIncreaseHealer",
                                                "CmdAdvance",
                                                "CmdReinCarn",
                                                "CmdMacroAttackSend",
                                                "CmdKeepAliveReset",
                                                "CmdEffectOnOff",
                                                "CmdRespawn",
                                                "CmdCancelAction",
                                                "CmdSetTarget",
                                                "CmdClearTarget",
                                                "TargetShowTextState",
                                                "TargetFollowRequest",
                                                "TargetEffectLevelUp",
                                                "TargetMacroAttack",
                                                "CmdTileDamageHp",
                                                "CmdTileDamageMana",
                                                "CmdTileTakeGold",
                                                "CmdTileTakeGoldTP",
                                                "RpcShowPlayer",
                                                "CmdItemPickup",
                                                "CmdUseInventoryItem",
                                                "RpcUsedItem",
                                                "CmdPetSetAutoAttack",
                                                "CmdPetSetDefendOwner",
                                                "CmdPetUnsummon"};
    return names;
}

// The work sits in the initialiser of a local static, so it runs once however often this is
// called, and the language makes concurrent first calls wait for it. No group method called inside
// may call RegisterCalls again, since re-entering a static's initialiser is undefined.
void Player::RegisterCalls() {
    static const bool registered = [] {
        // A Command travels from the owning client to the server; a TargetRpc travels from the
        // server to one client.
        constexpr RemoteCallKind cmd = RemoteCallKind::Command;
        constexpr RemoteCallKind target = RemoteCallKind::TargetRpc;
        // The compiler checks the handler pointer but not the two strings, so a misspelt name or
        // one paired with the wrong handler still builds.
        RemoteCallRegistry::Register<&Player::OnCmdUseSkill>(cmd, "Player", "CmdUseSkill");
        RemoteCallRegistry::Register<&Player::OnCmdUpgradeSkill>(cmd, "Player", "CmdUpgradeSkill");
        RemoteCallRegistry::Register<&Player::OnCmdAdvanceSkill>(cmd, "Player", "CmdAdvanceSkill");
        RemoteCallRegistry::Register<&Player::OnCmdAdvanceSkillReset>(cmd, "Player", "CmdAdvanceSkillReset");
        // The plural names take an amount, while the singular ones further down take no argument.
        // They are separate calls with separate handlers, so the final "s" matters.
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseStrengths>(cmd, "Player", "CmdIncreaseStrengths");
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseDexteritys>(cmd, "Player", "CmdIncreaseDexteritys");
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseIntelligences>(cmd, "Player", "CmdIncreaseIntelligences");
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseStrength>(cmd, "Player", "CmdIncreaseStrength");
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseDexterity>(cmd, "Player", "CmdIncreaseDexterity");
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseIntelligence>(cmd, "Player", "CmdIncreaseIntelligence");
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseTanker>(cmd, "Player", "CmdIncreaseTanker");
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseDPS>(cmd, "Player", "CmdIncreaseDPS");
        RemoteCallRegistry::Register<&Player::OnCmdIncreaseHealer>(cmd, "Player", "CmdIncreaseHealer");
        RemoteCallRegistry::Register<&Player::OnCmdAdvance>(cmd, "Player", "CmdAdvance");
        RemoteCallRegistry::Register<&Player::OnCmdReinCarn>(cmd, "Player", "CmdReinCarn");
        RemoteCallRegistry::Register<&Player::OnCmdMacroAttackSend>(cmd, "Player", "CmdMacroAttackSend");
        RemoteCallRegistry::Register<&Player::OnCmdKeepAliveReset>(cmd, "Player", "CmdKeepAliveReset");
        RemoteCallRegistry::Register<&Player::OnCmdEffectOnOff>(cmd, "Player", "CmdEffectOnOff");
        RemoteCallRegistry::Register<&Player::OnCmdRespawn>(cmd, "Player", "CmdRespawn");
        RemoteCallRegistry::Register<&Player::OnCmdCancelAction>(cmd, "Player", "CmdCancelAction");
        RemoteCallRegistry::Register<&Player::OnCmdSetTarget>(cmd, "Player", "CmdSetTarget");
        RemoteCallRegistry::Register<&Player::OnCmdClearTarget>(cmd, "Player", "CmdClearTarget");
        // From here on the kind changes to target: these handlers run on a client, and registering
        // one as a command would reverse its direction.
        RemoteCallRegistry::Register<&Player::OnTargetShowTextState>(target, "Player", "TargetShowTextState");
        RemoteCallRegistry::Register<&Player::OnTargetFollowRequest>(target, "Player", "TargetFollowRequest");
        RemoteCallRegistry::Register<&Player::OnTargetEffectLevelUp>(target, "Player", "TargetEffectLevelUp");
        RemoteCallRegistry::Register<&Player::OnTargetMacroAttack>(target, "Player", "TargetMacroAttack");
        // Each group registers its own calls, for example the party position and PVP land calls in
        // RegisterPresentationCalls. Being inside the lambda, the groups also run only once.
        RegisterTileCalls();
        RegisterLootCalls();
        RegisterProgressionCalls();
        RegisterPresentationCalls();
        RegisterItemCalls();
        RegisterPetCalls();
        // The value carries no meaning; it only gives the static something to be initialised with.
        return true;
    }();
    (void)registered;
}

// The wrappers change nothing on the calling side. They only forward, so an effect shows once the
// handler has run at the other end.
void Player::CmdEffectOnOff(bool onOff) { Command<&Player::OnCmdEffectOnOff>(onOff); }

// The handler sets KeepAliveCount to 7 whatever it was before, so repeated calls do not add up.
void Player::CmdKeepAliveReset() { Command<&Player::OnCmdKeepAliveReset>(); }

void Player::TargetShowTextState(const std::string& message) { Target<&Player::OnTargetShowTextState>(message); }

// The arguments must match the handler's parameters in number and order, here the skill's index
// and then the direction.
void Player::CmdUseSkill(int32_t skillIndex, Vector2 direction) {
    Command<&Player::OnCmdUseSkill>(skillIndex, direction);
}
void Player::CmdUpgradeSkill(int32_t skillIndex) { Command<&Player::OnCmdUpgradeSkill>(skillIndex); }
// Both enums are passed as their own types, so swapping them by mistake does not compile.
void Player::CmdAdvanceSkill(int32_t skillIndex, AdvanceType advanceType, SkillAdvanceType skillType) {
    Command<&Player::OnCmdAdvanceSkill>(skillIndex, advanceType, skillType);
}
void Player::CmdAdvanceSkillReset(int32_t skillIndex) { Command<&Player::OnCmdAdvanceSkillReset>(skillIndex); }
// The amount is the caller's choice and is forwarded as it stands, with no check for zero or
// negative values on this side.
void Player::CmdIncreaseStrengths(int32_t addValue) { Command<&Player::OnCmdIncreaseStrengths>(addValue); }
void Player::CmdIncreaseDexteritys(int32_t addValue) { Command<&Player::OnCmdIncreaseDexteritys>(addValue); }
void Player::CmdIncreaseIntelligences(int32_t addValue) { Command<&Player::OnCmdIncreaseIntelligences>(addValue); }
void Player::CmdIncreaseStrength() { Command<&Player::OnCmdIncreaseStrength>(); }
void Player::CmdIncreaseDexterity() { Command<&Player::OnCmdIncreaseDexterity>(); }
void Player::CmdIncreaseIntelligence() { Command<&Player::OnCmdIncreaseIntelligence>(); }
void Player::CmdIncreaseTanker() { Command<&Player::OnCmdIncreaseTanker>(); }
void Player::CmdIncreaseDPS() { Command<&Player::OnCmdIncreaseDPS>(); }
void Player::CmdIncreaseHealer() { Command<&Player::OnCmdIncreaseHealer>(); }
void Player::CmdAdvance(int32_t advance) { Command<&Player::OnCmdAdvance>(advance); }
void Player::CmdReinCarn() { Command<&Player::OnCmdReinCarn>(); }
// The object is named by its network identity, which both ends know, and not by an Entity pointer.
// The pointer is passed on without a null test, as in CmdSetTarget.
void Player::CmdMacroAttackSend(NetworkIdentity* ni) { Command<&Player::OnCmdMacroAttackSend>(ni); }
void Player::CmdRespawn() { Command<&Player::OnCmdRespawn>(); }
void Player::CmdCancelAction() { Command<&Player::OnCmdCancelAction>(); }
void Player::CmdSetTarget(NetworkIdentity* ni) { Command<&Player::OnCmdSetTarget>(ni); }
void Player::CmdClearTarget() { Command<&Player::OnCmdClearTarget>(); }
// Called on the server; the handler runs on the client that owns this player.
void Player::TargetFollowRequest(Vector2 goalPosition) { Target<&Player::OnTargetFollowRequest>(goalPosition); }
void Player::TargetEffectLevelUp() { Target<&Player::OnTargetEffectLevelUp>(); }
void Player::TargetMacroAttack() { Target<&Player::OnTargetMacroAttack>(); }

// Stores the client's choice in the server's copy of the player and does nothing else.
void Player::OnCmdEffectOnOff(bool onOff) { EffectOnOff = onOff; }

// The layer takes commands from the owner's connection only, so a client can
// keep alive its own player and no other.
void Player::OnCmdKeepAliveReset() { KeepAliveCount = 7; }

// Takes the text by value, as the handler receives its own decoded copy. In a scene without a
// UISystemMessage the message is dropped silently.
void Player::OnTargetShowTextState(std::string message) {
    if (UISystemMessage* messages = UISystemMessage::Instance(GetScene()))
        messages->CreateMessagePopup(message, engine::render::Color::White());
}
