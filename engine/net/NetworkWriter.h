#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

// Appends values in the wire encodings: fixed-width values little-endian,
// integers packed (1-9 bytes), signed integers zigzagged, strings with a u16
// count+1 prefix (0 = absent), arrays with a packed int32 count (-1 = absent).
class NetworkWriter {
public:
    // Largest string in UTF-8 bytes; the u16 prefix holds count+1.
    static constexpr size_t MaxStringLength = 32767;

    void WriteByte(uint8_t value) { buffer.push_back(value); }
    void WriteBool(bool value) { buffer.push_back(value ? 1 : 0); }
    void WriteUInt16(uint16_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
    void WriteUInt64(uint64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);

    void WritePackedUInt64(uint64_t value);
    void WritePackedUInt32(uint32_t value) { WritePackedUInt64(value); }
    void WritePackedInt32(int32_t value);
    void WritePackedInt64(int64_t value);

    // A present string ("" is written as 01 00).
    void WriteString(std::string_view value);
    // Absent (nullopt) is written as 00 00.
    void WriteOptionalString(const std::optional<std::string>& value);
    void WriteAbsentString() { WriteUInt16(0); }

    // A networked object by its network id; 0 stands for none.
    void WriteNetId(uint32_t netId) { WritePackedUInt32(netId); }

    // Array count prefix; WriteArrayCount(-1) or WriteAbsentArray marks absent.
    void WriteArrayCount(int32_t count) { WritePackedInt32(count); }
    void WriteAbsentArray() { WritePackedInt32(-1); }

    // An array: count, then every element through the element writer.
    template <class T, class ElementWriter>
    void WriteArray(const std::vector<T>& values, ElementWriter&& writeElement) {
        WriteArrayCount(CheckedCount(values.size()));
        for (const T& value : values) writeElement(*this, value);
    }
    template <class T, class ElementWriter>
    void WriteArray(const std::optional<std::vector<T>>& values, ElementWriter&& writeElement) {
        if (!values) {
            WriteAbsentArray();
            return;
        }
        WriteArray(*values, writeElement);
    }

    // Raw bytes with no prefix.
    void WriteBytes(std::span<const uint8_t> bytes);
    // Optional byte block: packed unsigned count+1 (0 = none), then the bytes.
    void WriteBytesAndSize(std::optional<std::span<const uint8_t>> bytes);

    std::span<const uint8_t> Data() const { return buffer; }
    size_t Size() const { return buffer.size(); }
    bool Empty() const { return buffer.empty(); }
    void Reset() { buffer.clear(); }
    std::vector<uint8_t> ToVector() const { return buffer; }

    // Overwrites 4 bytes already written (a length placeholder).
    void PatchUInt32(size_t position, uint32_t value);

private:
    static int32_t CheckedCount(size_t count);

    std::vector<uint8_t> buffer;
};

}  // namespace engine::net
