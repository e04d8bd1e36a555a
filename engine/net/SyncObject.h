#pragma once

#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"

namespace engine::net {

// A piece of synchronised state registered with a networked component (the
// synchronised lists). It writes its whole state for a new observer and its
// queued changes for the regular updates; only the server records changes.
class SyncObject {
public:
    virtual ~SyncObject() = default;

    // Changes are queued for sending.
    virtual bool IsDirty() const = 0;
    virtual void OnSerializeAll(NetworkWriter& writer) const = 0;
    virtual void OnSerializeDelta(NetworkWriter& writer) const = 0;
    virtual void OnDeserializeAll(NetworkReader& reader) = 0;
    virtual void OnDeserializeDelta(NetworkReader& reader) = 0;
    // Forgets the queued changes after they were sent (or nobody observes).
    virtual void ClearChanges() = 0;

    // On the server the owner switches recording on once its object is spawned.
    void SetRecording(bool on) { recording = on; }
    bool IsRecording() const { return recording; }
    // In a process with a client, local changes raise the change callback too
    // (the host's client sees the server's own list).
    void SetLocalCallbacks(bool on) { localCallbacks = on; }
    bool LocalCallbacks() const { return localCallbacks; }

private:
    bool recording = false;
    bool localCallbacks = false;
};

}  // namespace engine::net
