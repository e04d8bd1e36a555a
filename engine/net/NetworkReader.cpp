/*
 * Decodes values from a byte span through one cursor, position, which the reads move forward.
 * Fixed-width numbers are assembled low byte first, so the result does not depend on the host's
 * byte order. The packed reads share ReadPackedUInt64, and strings and byte blocks end in
 * ReadBytes. A length prefix is already consumed when its check throws, so a reader that has
 * thrown may stand in the middle of a value.
 */
#include "engine/net/NetworkReader.h"

#include <bit>

#include "engine/core/Log.h"
#include "engine/net/NetworkError.h"
#include "engine/net/NetworkIdentityLookup.h"
#include "engine/net/NetworkWriter.h"

namespace engine::net {

// Compares with Remaining() instead of adding count to position, so a huge count cannot wrap
// around and pass.
void NetworkReader::Need(size_t count) const {
    if (count > Remaining()) {
        throw NetworkReadError("end of data: needed " + std::to_string(count) + " bytes at " +
                               std::to_string(position) + ", " + std::to_string(Remaining()) + " left");
    }
}

uint8_t NetworkReader::ReadByte() {
    Need(1);
    return data[position++];
}

uint16_t NetworkReader::ReadUInt16() {
    Need(2);
    // Bytes 0x34 0x12 read as 0x1234.
    uint16_t value = static_cast<uint16_t>(data[position] | (data[position + 1] << 8));
    position += 2;
    return value;
}

uint32_t NetworkReader::ReadUInt32() {
    Need(4);
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(data[position + i]) << (8 * i);
    position += 4;
    return value;
}

uint64_t NetworkReader::ReadUInt64() {
    Need(8);
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(data[position + i]) << (8 * i);
    position += 8;
    return value;
}

float NetworkReader::ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }

double NetworkReader::ReadDouble() { return std::bit_cast<double>(ReadUInt64()); }

uint64_t NetworkReader::ReadPackedUInt64() {
    uint8_t b0 = ReadByte();
    if (b0 <= 240) return b0;
    if (b0 <= 248) {
        uint8_t b1 = ReadByte();
        // First bytes 241 to 248 cover 240 to 2287 with one more byte: 242 then 5 gives 240 + 256
        // + 5 = 501.
        return 240 + 256 * static_cast<uint64_t>(b0 - 241) + b1;
    }
    if (b0 == 249) {
        uint8_t b1 = ReadByte();
        uint8_t b2 = ReadByte();
        // Continues where the two-byte form ends, covering 2288 to 67823, with the high byte
        // first, unlike the wider forms below.
        return 2288 + 256 * static_cast<uint64_t>(b1) + b2;
    }
    size_t bytes = static_cast<size_t>(b0) - 247;  // 250..255 -> 3..8
    Need(bytes);
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(data[position + i]) << (8 * i);
    position += bytes;
    return value;
}

uint32_t NetworkReader::ReadPackedUInt32() {
    uint64_t value = ReadPackedUInt64();
    if (value > std::numeric_limits<uint32_t>::max()) {
        throw NetworkReadError("overflow: packed value " + std::to_string(value) + " does not fit in 32 bits");
    }
    return static_cast<uint32_t>(value);
}

int32_t NetworkReader::ReadPackedInt32() {
    uint32_t u = ReadPackedUInt32();
    // Undoes zigzag coding, where the lowest bit holds the sign: 4 becomes 2, and 3 becomes 1 ^
    // 0xFFFFFFFF, which is -2.
    return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

int64_t NetworkReader::ReadPackedInt64() {
    uint64_t u = ReadPackedUInt64();
    return static_cast<int64_t>((u >> 1) ^ (0ull - (u & 1ull)));
}

NetworkIdentity* NetworkReader::ReadNetworkIdentity() {
    uint32_t netId = ReadNetId();
    if (netId == 0) return nullptr;
    // With no lookup set, a nonzero id also ends as nullptr and is logged.
    NetworkIdentity* identity = lookup ? lookup->FindSpawned(netId) : nullptr;
    if (!identity) Log::Info("network id " + std::to_string(netId) + " is not spawned here");
    return identity;
}

std::optional<std::string> NetworkReader::ReadOptionalString() {
    uint16_t prefix = ReadUInt16();
    if (prefix == 0) return std::nullopt;
    // The prefix is the length plus one, so 1 means a present but empty string.
    size_t length = prefix - 1u;
    if (length > NetworkWriter::MaxStringLength) {
        throw NetworkReadError("string too long: " + std::to_string(length) + " bytes, limit " +
                               std::to_string(NetworkWriter::MaxStringLength + 1) + " bytes");
    }
    std::span<const uint8_t> bytes = ReadBytes(length);
    return std::string(bytes.begin(), bytes.end());
}

std::string NetworkReader::ReadString() {
    std::optional<std::string> value = ReadOptionalString();
    return value ? std::move(*value) : std::string();
}

std::optional<size_t> NetworkReader::ReadArrayCount(size_t maxCount) {
    int32_t count = ReadPackedInt32();
    // A count of 0 is not absent: it returns 0, which ReadArray turns into an empty vector.
    if (count < 0) return std::nullopt;
    auto n = static_cast<size_t>(count);
    if (n > Remaining()) {
        throw NetworkReadError("array count " + std::to_string(n) + " exceeds the " + std::to_string(Remaining()) +
                               " bytes left");
    }
    if (n > maxCount) {
        throw NetworkReadError("array count " + std::to_string(n) + " exceeds the bound " + std::to_string(maxCount));
    }
    return n;
}

std::span<const uint8_t> NetworkReader::ReadBytes(size_t count) {
    Need(count);
    // The view points into the source bytes, so it must not be used after they are gone.
    std::span<const uint8_t> bytes = data.subspan(position, count);
    position += count;
    return bytes;
}

std::optional<std::vector<uint8_t>> NetworkReader::ReadBytesAndSize() {
    uint64_t prefix = ReadPackedUInt64();
    if (prefix == 0) return std::nullopt;
    uint64_t count = prefix - 1;
    // Compared while still 64 bits wide, so the cast to size_t below cannot cut off a large count.
    if (count > Remaining()) {
        throw NetworkReadError("byte block of " + std::to_string(count) + " exceeds the " +
                               std::to_string(Remaining()) + " bytes left");
    }
    std::span<const uint8_t> bytes = ReadBytes(static_cast<size_t>(count));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace engine::net
