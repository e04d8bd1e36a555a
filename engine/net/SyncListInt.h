#pragma once

#include <cstdint>

#include "engine/net/SyncList.h"

namespace engine::net {

// The layer's list of 32-bit integers, each a packed int32.
class SyncListInt : public SyncList<int32_t> {
protected:
    void SerializeItem(NetworkWriter& writer, const int32_t& item) const override { writer.WritePackedInt32(item); }
    int32_t DeserializeItem(NetworkReader& reader) const override { return reader.ReadPackedInt32(); }
};

}  // namespace engine::net
