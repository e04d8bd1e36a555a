/*
 * Builds the default provider, owned by whoever holds the returned pointer.
 */
#include "game/content/SystemRandomizationProvider.h"

std::shared_ptr<SystemRandomizationProvider> SystemRandomizationProvider::Default() {
    return std::make_shared<SystemRandomizationProvider>();
}
