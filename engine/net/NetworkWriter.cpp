/*
 * Turns values into bytes at the end of one growing buffer. The wider writers build on a few basic
 * ones: floats go out as their bit patterns, signed integers are zigzagged and then packed, and
 * strings and byte blocks put a size prefix before their raw bytes. Sizes are checked before
 * anything is appended, so a rejected value leaves the buffer as it was.
 */
#include "engine/net/NetworkWriter.h"

#include <bit>
#include <limits>

#include "engine/net/NetworkError.h"

namespace engine::net {

void NetworkWriter::WriteUInt16(uint16_t value) {
    buffer.push_back(static_cast<uint8_t>(value));
    buffer.push_back(static_cast<uint8_t>(value >> 8));
}

void NetworkWriter::WriteUInt32(uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void NetworkWriter::WriteUInt64(uint64_t value) {
    for (int i = 0; i < 8; ++i) buffer.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void NetworkWriter::WriteFloat(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }

void NetworkWriter::WriteDouble(double value) { WriteUInt64(std::bit_cast<uint64_t>(value)); }

// The first byte gives the value itself or the form that follows. 240 is the single byte 240, 241
// becomes 241 1, 2287 becomes 248 255, and 2288 starts the next form as 249 0 0.
void NetworkWriter::WritePackedUInt64(uint64_t value) {
    if (value <= 240) {
        buffer.push_back(static_cast<uint8_t>(value));
        return;
    }
    if (value <= 2287) {
        buffer.push_back(static_cast<uint8_t>(((value - 240) >> 8) + 241));
        buffer.push_back(static_cast<uint8_t>((value - 240) & 0xFF));
        return;
    }
    if (value <= 67823) {
        buffer.push_back(249);
        buffer.push_back(static_cast<uint8_t>((value - 2288) >> 8));
        buffer.push_back(static_cast<uint8_t>((value - 2288) & 0xFF));
        return;
    }
    // 250..255 carry 3..8 little-endian bytes.
    int bytes = 3;
    while (bytes < 8 && (value >> (8 * bytes)) != 0) ++bytes;
    // 70000 needs 3 bytes, so it is written as 250, then 0x70 0x11 0x01.
    buffer.push_back(static_cast<uint8_t>(247 + bytes));
    for (int i = 0; i < bytes; ++i) buffer.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void NetworkWriter::WritePackedInt32(int32_t value) {
    // Keeps small negatives short: 0, -1, 1, -2 become 0, 1, 2, 3. The left shift is done unsigned
    // so that it cannot overflow.
    auto zigzag = (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
    WritePackedUInt64(zigzag);
}

void NetworkWriter::WritePackedInt64(int64_t value) {
    auto zigzag = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
    WritePackedUInt64(zigzag);
}

void NetworkWriter::WriteString(std::string_view value) {
    if (value.size() > MaxStringLength) {
        throw NetworkWriteError("string too long: " + std::to_string(value.size()) + " bytes, limit " +
                                std::to_string(MaxStringLength + 1) + " bytes");
    }
    WriteUInt16(static_cast<uint16_t>(value.size() + 1));
    buffer.insert(buffer.end(), value.begin(), value.end());
}

void NetworkWriter::WriteOptionalString(const std::optional<std::string>& value) {
    if (!value) {
        WriteAbsentString();
        return;
    }
    WriteString(std::string_view(*value));
}

void NetworkWriter::WriteBytes(std::span<const uint8_t> bytes) {
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
}

void NetworkWriter::WriteBytesAndSize(std::optional<std::span<const uint8_t>> bytes) {
    if (!bytes) {
        WritePackedUInt64(0);
        return;
    }
    // Size + 1 keeps an empty block (1) apart from no block (0).
    WritePackedUInt64(static_cast<uint64_t>(bytes->size()) + 1);
    WriteBytes(*bytes);
}

void NetworkWriter::PatchUInt32(size_t position, uint32_t value) {
    // All four bytes must already exist; patching never grows the buffer.
    if (position + 4 > buffer.size()) throw NetworkWriteError("patch past the end of the writer");
    for (int i = 0; i < 4; ++i) buffer[position + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The count prefix is a signed 32-bit number, so a larger size would not survive the cast.
int32_t NetworkWriter::CheckedCount(size_t count) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw NetworkWriteError("array too long: " + std::to_string(count) + " elements");
    }
    return static_cast<int32_t>(count);
}

}  // namespace engine::net
