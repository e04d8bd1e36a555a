#include "game/addons/AddonContentTypes.h"

#include "game/actors/Entity.h"
#include "game/addons/VOK_Tmpl_PortableTeleport.h"
#include "game/addons/VOK_Tmpl_Realm.h"
#include "game/content/ContentLoader.h"

void AddonContentTypes::RegisterAll() {
    ContentLoader::RegisterType<VOK_Tmpl_PortableTeleport>("VOK_Tmpl_PortableTeleport");
    ContentLoader::RegisterType<VOK_Tmpl_Realm>("VOK_Tmpl_Realm");
    Entity::SetRealmLookup(&VOK_Tmpl_Realm::Find);
}
