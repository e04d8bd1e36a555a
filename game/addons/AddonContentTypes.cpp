#include "game/addons/AddonContentTypes.h"

#include "game/addons/VOK_Tmpl_PortableTeleport.h"
#include "game/content/ContentLoader.h"

void AddonContentTypes::RegisterAll() {
    ContentLoader::RegisterType<VOK_Tmpl_PortableTeleport>("VOK_Tmpl_PortableTeleport");
}
