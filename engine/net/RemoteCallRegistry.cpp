/*
 * Keeps the process-wide map from wire id to remote call, created on first use so that it also
 * serves registrations made during static initialisation. Registering looks the id up first, so a
 * clash shows then and not when a call arrives.
 */
#include "engine/net/RemoteCallRegistry.h"

#include <memory>
#include <stdexcept>

namespace engine::net {

namespace {
// Entries are never removed, so the references handed out stay valid.
std::map<int32_t, std::unique_ptr<RemoteCall>>& Table() {
    static std::map<int32_t, std::unique_ptr<RemoteCall>> table;
    return table;
}
}  // namespace

const RemoteCall& RemoteCallRegistry::RegisterRaw(RemoteCall call) {
    auto& table = Table();
    auto it = table.find(call.id);
    if (it != table.end()) {
        const RemoteCall& existing = *it->second;
        if (existing.className == call.className && existing.callName == call.callName) {
            // The earlier entry wins; the kind, array limit and invoker of the new one are
            // dropped.
            return existing;
        }
        throw std::logic_error("remote call id " + std::to_string(call.id) + " of " + call.className + "." +
                               call.callName + " collides with " + existing.className + "." + existing.callName);
    }
    auto stored = std::make_unique<RemoteCall>(std::move(call));
    // Taken before the move empties stored; the object itself stays in place.
    const RemoteCall& ref = *stored;
    table.emplace(ref.id, std::move(stored));
    return ref;
}

const RemoteCall* RemoteCallRegistry::Find(int32_t id) {
    auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second.get();
}

}  // namespace engine::net
