/*
 * Validates guild names and keeps members' level and presence current. SetGuildOnline edits the
 * stored guild in place, then BroadcastChanges sends it to members online in the world; unknown
 * guilds or members change nothing.
 */
#include "game/features/GuildSystem.h"

#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"

bool GuildSystem::IsValidGuildName(std::string_view name) {
    // Only ASCII is allowed, so bytes are characters here.
    if (name.empty() || name.size() > static_cast<size_t>(NameMaxLength)) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

void GuildSystem::SetGuildOnline(const std::string& guildName, const std::string& member, int32_t level, bool online) {
    auto found = guilds.find(guildName);
    if (found == guilds.end() || !found->second.members) return;
    for (GuildMember& entry : *found->second.members) {
        if (entry.name != member) continue;
        entry.online = online;
        entry.level = level;
        BroadcastChanges(found->second);
        return;
    }
}

// Needs guild.members to be set, which SetGuildOnline checks beforehand.
void GuildSystem::BroadcastChanges(const Guild& guild) {
    for (const GuildMember& member : *guild.members) {
        auto online = world.onlinePlayers.find(member.name);
        if (online != world.onlinePlayers.end()) online->second->SetGuild(guild);
    }
    Guild& stored = guilds[guild.name.value_or("")];
    // SetGuildOnline passes the stored entry itself, so copying is needed only for a guild held
    // elsewhere.
    if (&stored != &guild) stored = guild;
}
