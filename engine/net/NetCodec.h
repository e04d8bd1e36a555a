#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"

namespace engine::net {

// How one value type travels as a remote-call argument (and anywhere else a
// generic codec is wanted): Write(writer, value) and Read(reader) -> value.
// There is no general definition, so a type without a codec fails to compile.
// Game records add their own specialisation.
template <class T, class Enable = void>
struct NetCodec;

template <>
struct NetCodec<bool> {
    static void Write(NetworkWriter& w, bool v) { w.WriteBool(v); }
    static bool Read(NetworkReader& r) { return r.ReadBool(); }
};
template <>
struct NetCodec<uint8_t> {
    static void Write(NetworkWriter& w, uint8_t v) { w.WriteByte(v); }
    static uint8_t Read(NetworkReader& r) { return r.ReadByte(); }
};
template <>
struct NetCodec<int32_t> {
    static void Write(NetworkWriter& w, int32_t v) { w.WritePackedInt32(v); }
    static int32_t Read(NetworkReader& r) { return r.ReadPackedInt32(); }
};
template <>
struct NetCodec<uint32_t> {
    static void Write(NetworkWriter& w, uint32_t v) { w.WritePackedUInt32(v); }
    static uint32_t Read(NetworkReader& r) { return r.ReadPackedUInt32(); }
};
template <>
struct NetCodec<int64_t> {
    static void Write(NetworkWriter& w, int64_t v) { w.WritePackedInt64(v); }
    static int64_t Read(NetworkReader& r) { return r.ReadPackedInt64(); }
};
template <>
struct NetCodec<uint64_t> {
    static void Write(NetworkWriter& w, uint64_t v) { w.WritePackedUInt64(v); }
    static uint64_t Read(NetworkReader& r) { return r.ReadPackedUInt64(); }
};
template <>
struct NetCodec<float> {
    static void Write(NetworkWriter& w, float v) { w.WriteFloat(v); }
    static float Read(NetworkReader& r) { return r.ReadFloat(); }
};
template <>
struct NetCodec<double> {
    static void Write(NetworkWriter& w, double v) { w.WriteDouble(v); }
    static double Read(NetworkReader& r) { return r.ReadDouble(); }
};
// A string argument; absent reads as "".
template <>
struct NetCodec<std::string> {
    static void Write(NetworkWriter& w, const std::string& v) { w.WriteString(v); }
    static std::string Read(NetworkReader& r) { return r.ReadString(); }
};
template <>
struct NetCodec<std::optional<std::string>> {
    static void Write(NetworkWriter& w, const std::optional<std::string>& v) { w.WriteOptionalString(v); }
    static std::optional<std::string> Read(NetworkReader& r) { return r.ReadOptionalString(); }
};
// Vectors: two or three 4-byte floats, x first.
template <>
struct NetCodec<Vector2> {
    static void Write(NetworkWriter& w, const Vector2& v) {
        w.WriteFloat(v.x);
        w.WriteFloat(v.y);
    }
    static Vector2 Read(NetworkReader& r) {
        float x = r.ReadFloat();
        return {x, r.ReadFloat()};
    }
};
template <>
struct NetCodec<Vector3> {
    static void Write(NetworkWriter& w, const Vector3& v) {
        w.WriteFloat(v.x);
        w.WriteFloat(v.y);
        w.WriteFloat(v.z);
    }
    static Vector3 Read(NetworkReader& r) {
        float x = r.ReadFloat();
        float y = r.ReadFloat();
        return {x, y, r.ReadFloat()};
    }
};
// Enumerations travel as packed int32 of their value unless specialised.
template <class E>
struct NetCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Write(NetworkWriter& w, E v) { w.WritePackedInt32(static_cast<int32_t>(v)); }
    static E Read(NetworkReader& r) { return static_cast<E>(r.ReadPackedInt32()); }
};
// Arrays: a packed int32 count (absent reads as empty here), then the elements.
template <class T>
struct NetCodec<std::vector<T>> {
    static void Write(NetworkWriter& w, const std::vector<T>& v) {
        w.WriteArray(v, [](NetworkWriter& ww, const T& e) { NetCodec<T>::Write(ww, e); });
    }
    static std::vector<T> Read(NetworkReader& r) {
        auto v = r.ReadArray([](NetworkReader& rr) { return NetCodec<T>::Read(rr); }, r.arrayLimit);
        return v ? std::move(*v) : std::vector<T>();
    }
};
template <class T>
struct NetCodec<std::optional<std::vector<T>>> {
    static void Write(NetworkWriter& w, const std::optional<std::vector<T>>& v) {
        w.WriteArray(v, [](NetworkWriter& ww, const T& e) { NetCodec<T>::Write(ww, e); });
    }
    static std::optional<std::vector<T>> Read(NetworkReader& r) {
        return r.ReadArray([](NetworkReader& rr) { return NetCodec<T>::Read(rr); }, r.arrayLimit);
    }
};

}  // namespace engine::net
