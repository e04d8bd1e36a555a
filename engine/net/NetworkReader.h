#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

class NetworkIdentity;
class NetworkIdentityLookup;

// Reads the encodings of NetworkWriter from a byte span it does not own. Every
// read is bounds-checked and throws NetworkReadError on bad input; lengths and
// counts are validated against the bytes left before anything is allocated.
class NetworkReader {
public:
    NetworkReader() = default;
    explicit NetworkReader(std::span<const uint8_t> bytes) : data(bytes) {}
    // The reader does not own its bytes: a temporary buffer would dangle.
    explicit NetworkReader(std::vector<uint8_t>&&) = delete;

    uint8_t ReadByte();
    bool ReadBool() { return ReadByte() != 0; }
    uint16_t ReadUInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    uint64_t ReadUInt64();
    float ReadFloat();
    double ReadDouble();

    uint64_t ReadPackedUInt64();
    // Fails with an overflow error when the value needs more than 32 bits.
    uint32_t ReadPackedUInt32();
    int32_t ReadPackedInt32();
    int64_t ReadPackedInt64();

    // nullopt for the absent string.
    std::optional<std::string> ReadOptionalString();
    // The absent string reads as "".
    std::string ReadString();

    uint32_t ReadNetId() { return ReadPackedUInt32(); }
    // A networked object: 0 is none; an id this side has not spawned is none
    // too, with a note in the log.
    NetworkIdentity* ReadNetworkIdentity();

    // nullopt for a negative (absent) count. A count above the bytes left, or
    // above maxCount, fails: every element takes at least one byte.
    std::optional<size_t> ReadArrayCount(size_t maxCount = std::numeric_limits<size_t>::max());

    template <class ElementReader>
    auto ReadArray(ElementReader&& readElement, size_t maxCount = std::numeric_limits<size_t>::max())
        -> std::optional<std::vector<decltype(readElement(std::declval<NetworkReader&>()))>> {
        using T = decltype(readElement(std::declval<NetworkReader&>()));
        std::optional<size_t> count = ReadArrayCount(maxCount);
        if (!count) return std::nullopt;
        std::vector<T> values;
        // The count is only bounded by the bytes left, not by the elements' size:
        // reserve no more than a small block up front and let the rest grow as read.
        values.reserve(std::min(*count, std::max<size_t>(1, MaxArrayReserveBytes / sizeof(T))));
        for (size_t i = 0; i < *count; ++i) values.push_back(readElement(*this));
        return values;
    }

    // Exactly count raw bytes, as a view into the source.
    std::span<const uint8_t> ReadBytes(size_t count);
    // The optional byte block of NetworkWriter::WriteBytesAndSize.
    std::optional<std::vector<uint8_t>> ReadBytesAndSize();

    size_t Position() const { return position; }
    size_t Remaining() const { return data.size() - position; }
    bool AtEnd() const { return position == data.size(); }
    // Skips count bytes (checked).
    void Skip(size_t count) { ReadBytes(count); }

    // Largest number of elements an array codec read (NetCodec of vectors) takes;
    // the receiver of a remote call sets its call's bound.
    size_t arrayLimit = std::numeric_limits<size_t>::max();
    static constexpr size_t MaxArrayReserveBytes = 4096;

    // The side whose spawned objects ids resolve against (set by the receiver).
    const NetworkIdentityLookup* lookup = nullptr;

private:
    void Need(size_t count) const;

    std::span<const uint8_t> data;
    size_t position = 0;
};

}  // namespace engine::net
