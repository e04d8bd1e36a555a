/*
 * Makes the type names written in scene and asset files resolve to the login classes, so it has to
 * run before anything using those names is loaded.
 */
#include "game/login/LoginComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/content/ContentLoader.h"
#include "game/login/NetworkManagerMMO.h"
#include "game/login/NetworkStartPosition.h"
#include "game/login/NetworkStartPositionForClass.h"
#include "game/login/ServerSpawner.h"
#include "game/login/VOK_Tmpl_DatabaseCleaner.h"

void LoginComponents::Register(engine::ComponentRegistry& registry) {
    registry.Register<NetworkManagerMMO>("NetworkManagerMMO");
    registry.Register<NetworkStartPosition>("NetworkStartPosition");
    registry.Register<NetworkStartPositionForClass>("NetworkStartPositionForClass");
    registry.Register<ServerSpawner>("ServerSpawner");
    // Settings are loaded by path as an asset, not attached to an object, so this type goes to
    // ContentLoader instead of the component registry.
    ContentLoader::RegisterType<VOK_Tmpl_DatabaseCleaner>("VOK_Tmpl_DatabaseCleaner");
}
