#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/StableHash.h"
#include "engine/net/NetCodec.h"
#include "engine/net/NetworkError.h"

namespace engine::net {

class NetworkBehaviour;
class NetworkConnection;

enum class RemoteCallKind {
    Command,    // client -> server, only from the owning connection
    ClientRpc,  // server -> every observer
    TargetRpc,  // server -> one connection (the owner unless one is named)
};

// The bound of an array argument unless its registration names another.
inline constexpr size_t DefaultRemoteArrayCount = 256;

// A registered remote call: its wire id and the reader-invoker of its receiver.
struct RemoteCall {
    int32_t id = 0;
    RemoteCallKind kind = RemoteCallKind::Command;
    std::string className;
    std::string callName;
    // Most elements any array argument may hold; a longer one breaks the call.
    size_t maxArrayCount = DefaultRemoteArrayCount;
    // Reads the arguments and runs the receiver on the component. Returns false
    // when the component is not of the registering class.
    std::function<bool(NetworkBehaviour&, NetworkReader&, NetworkConnection*)> invoke;
};

namespace detail {
template <class>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<void (C::*)(A...)> {
    using Class = C;
    using Params = std::tuple<A...>;
};

template <class Tuple>
struct TakesConnection : std::false_type {};
template <class First, class... Rest>
struct TakesConnection<std::tuple<First, Rest...>> : std::bool_constant<std::is_same_v<First, NetworkConnection*>> {};

template <class Tuple>
struct DropFirst;
template <class First, class... Rest>
struct DropFirst<std::tuple<First, Rest...>> {
    using type = std::tuple<Rest...>;
};
}  // namespace detail

// The process-wide table of remote calls. A call is registered once per class
// and call name, with the member function that receives it:
//
//   RemoteCallRegistry::Register<&Player::CmdUseSkill>(RemoteCallKind::Command,
//                                                      "Player", "CmdUseSkill");
//
// Its wire id is hash(class) * 503 + hash(call) in wrapping 32-bit arithmetic.
// Arguments travel in parameter order through NetCodec. A targeted call whose
// first parameter is NetworkConnection* gets the receiving connection there;
// that parameter is not on the wire.
class RemoteCallRegistry {
public:
    static constexpr int32_t CallId(std::string_view className, std::string_view callName) {
        return static_cast<int32_t>(static_cast<uint32_t>(StableHashUtf8(className)) * 503u +
                                    static_cast<uint32_t>(StableHashUtf8(callName)));
    }

    // Registers a receiver; registering the same class and call again is a no-op,
    // another call with the same id throws.
    static const RemoteCall& RegisterRaw(RemoteCall call);
    static const RemoteCall* Find(int32_t id);

    template <auto Method>
    static const RemoteCall& Register(RemoteCallKind kind, std::string_view className, std::string_view callName,
                                      size_t maxArrayCount = DefaultRemoteArrayCount) {
        using Traits = detail::MethodTraits<decltype(Method)>;
        using C = typename Traits::Class;
        using Params = typename Traits::Params;
        constexpr bool withConnection = detail::TakesConnection<Params>::value;
        RemoteCall call;
        call.id = CallId(className, callName);
        call.kind = kind;
        call.className = std::string(className);
        call.callName = std::string(callName);
        call.maxArrayCount = maxArrayCount;
        call.invoke = [maxArrayCount](NetworkBehaviour& behaviour, NetworkReader& reader,
                                      NetworkConnection* connection) -> bool {
            auto* self = dynamic_cast<C*>(&behaviour);
            if (!self) return false;
            reader.arrayLimit = maxArrayCount;
            if constexpr (withConnection) {
                using WireParams = typename detail::DropFirst<Params>::type;
                Invoke<Method, true>(self, reader, connection, static_cast<WireParams*>(nullptr));
            } else {
                Invoke<Method, false>(self, reader, connection, static_cast<Params*>(nullptr));
            }
            return true;
        };
        const RemoteCall& registered = RegisterRaw(std::move(call));
        Slot<Method>() = &registered;
        return registered;
    }

    // The registration of a receiver; throws when it was never registered.
    template <auto Method>
    static const RemoteCall& Of() {
        const RemoteCall* call = Slot<Method>();
        if (!call) throw std::logic_error("remote call not registered");
        return *call;
    }

    // Writes the wire arguments of Method (connection parameter excluded).
    template <auto Method, class... Args>
    static void WriteArguments(NetworkWriter& writer, const Args&... args) {
        using Params = typename detail::MethodTraits<decltype(Method)>::Params;
        if constexpr (detail::TakesConnection<Params>::value) {
            Write(writer, static_cast<typename detail::DropFirst<Params>::type*>(nullptr), args...);
        } else {
            Write(writer, static_cast<Params*>(nullptr), args...);
        }
    }

    // Whether Method's receiver takes the connection as its first parameter.
    template <auto Method>
    static constexpr bool TakesConnection() {
        return detail::TakesConnection<typename detail::MethodTraits<decltype(Method)>::Params>::value;
    }

private:
    template <auto Method>
    static const RemoteCall*& Slot() {
        static const RemoteCall* call = nullptr;
        return call;
    }

    template <auto Method, bool WithConnection, class C, class... P>
    static void Invoke(C* self, NetworkReader& reader, NetworkConnection* connection, std::tuple<P...>*) {
        // Braced initialisation reads the arguments left to right.
        std::tuple<std::decay_t<P>...> args{NetCodec<std::decay_t<P>>::Read(reader)...};
        // Bytes past the last argument are as malformed as missing ones: the call never runs.
        if (reader.Remaining() != 0)
            throw NetworkReadError(std::to_string(reader.Remaining()) + " bytes past the call's arguments");
        std::apply(
            [&](auto&... values) {
                if constexpr (WithConnection) {
                    (self->*Method)(connection, values...);
                } else {
                    (self->*Method)(values...);
                }
            },
            args);
    }

    template <class P, class A>
    static decltype(auto) As(const A& value) {
        if constexpr (std::is_same_v<std::decay_t<P>, A>) {
            return (value);
        } else {
            return std::decay_t<P>(value);
        }
    }

    template <class... P, class... Args>
    static void Write(NetworkWriter& writer, std::tuple<P...>*, const Args&... args) {
        static_assert(sizeof...(P) == sizeof...(Args), "remote call argument count");
        (NetCodec<std::decay_t<P>>::Write(writer, As<P>(args)), ...);
    }
};

}  // namespace engine::net
