/*
 * Binds each presentation component class to the string by which templates ask for it. The strings
 * are the contract with the template data: a C++ class can be renamed freely, but changing a
 * string breaks the templates that use it.
 */
#include "game/client/ClientComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/client/CharacterAnimationController.h"
#include "game/client/ClientAutoSelectTarget.h"
#include "game/client/ClientBuffSkillEffect.h"
#include "game/client/ClientCameraMMO2D.h"
#include "game/client/ClientCopyPosition.h"
#include "game/client/ClientDamageEffectController.h"
#include "game/client/ClientHealthBar.h"
#include "game/client/ClientMacroAttack.h"
#include "game/client/ClientOneTimeTargetSkillEffect.h"
#include "game/client/ClientPVPLandDamageEffect.h"
#include "game/client/ClientPartyMemberPositionLine.h"
#include "game/client/ClientShakeCamera.h"
#include "game/client/ClientSkillCastArea.h"
#include "game/client/ClientSkillEffectAnimation.h"
#include "game/client/ClientSpeechBubble.h"
#include "game/client/ClientSubAnimation.h"
#include "game/client/ClientSystemMessage.h"
#include "game/client/DamagePopup.h"
#include "game/client/DestroyAfter.h"
#include "game/client/MonsterAnimationController.h"
#include "game/client/SkillAnimation.h"

// Works only on the registry passed in and must run before a template naming one of these
// components is loaded from it.
void RegisterClientComponents(engine::ComponentRegistry& registry) {
    // Classes without the Client prefix are registered under their own names.
    registry.Register<CharacterAnimationController>("CharacterAnimationController");
    registry.Register<MonsterAnimationController>("MonsterAnimationController");
    // For most prefixed classes the name is the class name without Client, so templates ask for
    // the service and not for its client version.
    registry.Register<ClientDamageEffectController>("DamageEffectController");
    registry.Register<DamagePopup>("DamagePopup");
    registry.Register<DestroyAfter>("DestroyAfter");
    registry.Register<ClientSpeechBubble>("SpeechBubbleController");
    // This name cannot be derived from the class by dropping the prefix; the speech bubble, the
    // system message and the macro attack are likewise registered under names of their own.
    registry.Register<ClientHealthBar>("HealthPointProgressBar");
    registry.Register<ClientCameraMMO2D>("CameraMMO2D");
    registry.Register<ClientCopyPosition>("CopyPosition");
    registry.Register<ClientShakeCamera>("ShakeCamera");
    registry.Register<ClientSystemMessage>("UISystemMessage");
    registry.Register<ClientMacroAttack>("UIPlayerMacroAttack");
    registry.Register<ClientAutoSelectTarget>("AutoSelectTarget");
    registry.Register<ClientPartyMemberPositionLine>("PartyMemberPositionLine");
    registry.Register<ClientSkillCastArea>("SkillCastArea");
    registry.Register<ClientOneTimeTargetSkillEffect>("OneTimeTargetSkillEffect");
    registry.Register<ClientBuffSkillEffect>("BuffSkillEffect");
    registry.Register<ClientPVPLandDamageEffect>("PVPLandDamageEffect");
    registry.Register<ClientSubAnimation>("SubAnimation");
    registry.Register<SkillAnimation>("SkillAnimation");
    // A new component needs both its header above and an entry here, under a name not yet taken in
    // this list.
    registry.Register<ClientSkillEffectAnimation>("SkillEffectAnimation");
}
