#include "game/features/GuildSystem.h"

bool GuildSystem::IsValidGuildName(std::string_view name) {
    // Only ASCII is allowed, so bytes are characters here.
    if (name.empty() || name.size() > static_cast<size_t>(NameMaxLength)) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}
