/*
 * Puts a layer in front of a client's object handlers that decides per message whether the client
 * sees it. A refused spawn leaves its object id in a set, and later messages about that id are
 * dropped by looking it up there; the rest go on to a saved copy of the original handlers.
 */
#include "bench/swarm/SwarmCopyFilter.h"

#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkMessages.h"
#include "engine/net/NetworkReader.h"

using engine::net::MessageKindOf;
using engine::net::NetworkConnection;
using engine::net::NetworkReader;

namespace {
// Reads a message from a copy of the reader, so the original still holds it.
template <class M>
M Peek(const NetworkReader& reader) {
    // The copy has a read position of its own, so the original handler can still read the message
    // from its start.
    NetworkReader copy = reader;
    M message;
    message.Deserialize(copy);
    return message;
}
}  // namespace

void SwarmCopyFilter::Install(engine::net::NetworkClient& client, std::set<int32_t> skipped) {
    // The copy must be taken before the handlers below are replaced, or a forwarded message would
    // come back to the filter. The new handlers hold this, so the filter has to stay at its
    // address while they are in use.
    original = client.Handlers();
    skippedTemplates = std::move(skipped);
    engine::net::MessageHandlers& handlers = client.Handlers();

    handlers.Unregister<engine::net::SpawnMessage>();
    handlers.RegisterRaw(MessageKindOf<engine::net::SpawnMessage>(), engine::net::SpawnMessage::TypeName,
                         [this](NetworkConnection& c, NetworkReader& reader) {
                             const auto m = Peek<engine::net::SpawnMessage>(reader);
                             // The bot's own player has a skipped template too; only ownership
                             // lets it through.
                             if (!m.isOwner && skippedTemplates.contains(m.templateId)) {
                                 skippedObjects.insert(m.netId);
                                 ++droppedMessages;
                                 return;
                             }
                             original.Dispatch(c, MessageKindOf<engine::net::SpawnMessage>(), reader);
                         });
    // The messages about one object: dropped for the objects not copied.
    auto byObject = [&]<class M>(bool forget) {
        handlers.Unregister<M>();
        handlers.RegisterRaw(MessageKindOf<M>(), M::TypeName,
                             [this, forget](NetworkConnection& c, NetworkReader& reader) {
                                 const auto m = Peek<M>(reader);
                                 if (skippedObjects.contains(m.netId)) {
                                     // The destroy is the last message about the object.
                                     // Forgetting the id keeps the set small and lets a later
                                     // object with the same id through.
                                     if (forget) skippedObjects.erase(m.netId);
                                     ++droppedMessages;
                                     return;
                                 }
                                 original.Dispatch(c, MessageKindOf<M>(), reader);
                             });
    };
    byObject.operator()<engine::net::EntityStateMessage>(false);
    byObject.operator()<engine::net::RpcMessage>(false);
    byObject.operator()<engine::net::ObjectDestroyMessage>(true);
}
