/*
 * Puts a NetworkServer under misbehaving peers and checks that its limits close them without
 * starving a well-behaved client. Siege holds the server, that client and raw-socket peers; each
 * Frame advances one shared ManualClock and then pumps both ends until the client has the beacon's
 * new value. A table of cases runs through this loop, with closing times measured in server
 * seconds. The later tests hand channels to AcceptConnection instead, to check receive budgets,
 * send lag and the authorization predicate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/StableHash.h"
#include "engine/net/LocalChannel.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkServer.h"
#include "engine/testing/PumpUntil.h"

namespace engine::net {
namespace {

using Bytes = std::vector<uint8_t>;
using engine::testing::PumpUntil;

// Carries one synced number. A full state is the bare value; a delta is the dirty mask, followed
// by the value when bit 1 is set. OnSerialize and OnDeserialize must keep the same order.
class Beacon : public NetworkBehaviour {
public:
    int32_t value = 0;
    Beacon() { syncInterval = 0.0f; }
    void Set(int32_t v) { SetSyncVar(value, v, 1); }

protected:
    bool OnSerialize(NetworkWriter& w, bool initial) override {
        if (!initial) WriteDirtyBits(w);
        if (initial || IsDirtyBit(1)) w.WritePackedInt32(value);
        return initial || IsDirtyBit(1);
    }
    void OnDeserialize(NetworkReader& r, bool initial) override {
        // A full state carries no mask, so bit 1 is assumed here; reading a mask would consume the
        // value's bytes.
        uint64_t mask = initial ? 1 : ReadDirtyBits(r);
        if (mask & 1) value = r.ReadPackedInt32();
    }
};

constexpr const char* BeaconPath = "Prefabs/Beacon";

GameObject& MakeBeacon(Scene& scene) {
    GameObject& object = scene.CreateObject("Beacon");
    object.SetTemplatePath(BeaconPath);
    object.AddComponent<NetworkIdentity>();
    object.AddComponent<Beacon>();
    return object;
}

template <NetworkMessage M>
Bytes Framed(const M& message) {
    NetworkWriter writer;
    WriteMessage(writer, message);
    Bytes frame;
    auto length = static_cast<uint32_t>(writer.Size());
    // The prefix is four bytes, lowest first, and does not count itself: a payload of 300 bytes
    // gives 44, 1, 0, 0. CountSpawns reads the same layout.
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(length >> (8 * i)));
    frame.insert(frame.end(), writer.Data().begin(), writer.Data().end());
    return frame;
}

// A hostile peer on a raw socket: it writes what its case says and never
// answers anything; it notices when the server has closed on it.
struct Peer {
    asio::ip::tcp::socket socket;
    bool closed = false;
    size_t spawnsSeen = 0;
    Bytes pending;

    Peer(asio::io_context& io, uint16_t port) : socket(io) {
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        socket.non_blocking(true);
    }
    void Write(const Bytes& bytes) {
        asio::error_code error;
        asio::write(socket, asio::buffer(bytes), error);
    }
    void Read() {
        if (closed) return;
        uint8_t buffer[4096];
        for (;;) {
            asio::error_code error;
            size_t n = socket.read_some(asio::buffer(buffer), error);
            // Running out of data is the normal end of a read; end of stream or another error
            // counts as closed.
            if (error == asio::error::would_block) return;
            if (error) {
                closed = true;
                return;
            }
            pending.insert(pending.end(), buffer, buffer + n);
            CountSpawns();
        }
    }
    void CountSpawns() {
        // Six bytes are the length prefix plus the two-byte kind. An incomplete frame stays in
        // pending until a later Read completes it.
        while (pending.size() >= 6) {
            uint32_t length = pending[0] | (pending[1] << 8) | (pending[2] << 16) | (uint32_t{pending[3]} << 24);
            if (pending.size() < 4 + length) return;
            uint16_t kind = static_cast<uint16_t>(pending[4] | (pending[5] << 8));
            if (kind == MessageKindOf<SpawnMessage>()) ++spawnsSeen;
            pending.erase(pending.begin(), pending.begin() + 4 + length);
        }
    }
};

// A server on a stepped clock with tight limits, one well-behaved logged-in
// client watching a beacon that changes every frame, and the case's peers.
struct Siege {
    // Declared first because the scenes take it in their initializers, and members are built in
    // this order.
    ManualClock clock;
    Scene serverScene{clock, "server"};
    Scene clientScene{clock, "client"};
    NetworkServer server;
    NetworkClient good;
    // Stands before peers so that it outlives their sockets, since members are destroyed in
    // reverse order.
    asio::io_context io;
    std::vector<std::unique_ptr<Peer>> peers;
    // Applies to the next connection only, as onConnected resets it to false. It starts true for
    // the good client; the cases with authenticated peers have just one peer, so setting it once
    // is enough.
    bool authenticateNext = true;
    Beacon* beacon = nullptr;
    int frame = 0;

    Siege() {
        server.clock = &clock;
        good.clock = &clock;
        // The good client takes one of these four places and, coming from the same address, one of
        // the per-address places too.
        server.limits.maxConnections = 4;
        server.limits.maxConnectionsPerAddress = 4;
        server.limits.loginDeadline = 5.0;
        server.limits.idleTimeout = 8.0;
        server.limits.maxViolations = 5;
        server.limits.receiveMessagesPerFrame = 16;
        // Interval 0 lets a change go out without waiting for time to pass, which matters because
        // the clock stands still while Until pumps.
        server.stateSendInterval = 0.0;
        server.onConnected = [this](NetworkConnection& c) {
            c.isAuthenticated = authenticateNext;
            authenticateNext = false;
        };
        server.Start(true, 0, "127.0.0.1");
        good.scene = &clientScene;
        // The id is the hash of the path MakeBeacon sets on the server's object, and the same
        // function builds the client's copy, so their components match.
        good.RegisterTemplate(StableHashUtf8(BeaconPath), BeaconPath,
                              [](Scene& s) -> GameObject& { return MakeBeacon(s); });
        GameObject& object = MakeBeacon(serverScene);
        beacon = object.GetComponent<Beacon>();
        server.Spawn(object);
    }
    Beacon* Seen() const {
        if (good.Spawned().empty()) return nullptr;
        return good.Spawned().begin()->second->GetGameObject().GetComponent<Beacon>();
    }
    // The server sends before the client polls, so one pass can carry a change all the way; Until
    // repeats passes because real sockets may deliver later.
    void Pump() {
        server.Poll();
        server.Broadcast();
        server.Flush();
        good.Poll();
        good.Flush();
        for (auto& peer : peers) peer->Read();
    }
    bool Until(const std::function<bool()>& condition) {
        return PumpUntil([this] { Pump(); }, condition);
    }
    bool Join() {
        good.Connect("127.0.0.1", server.Port());
        if (!Until([&] { return good.IsConnected() && server.Connections().size() == 1; })) return false;
        good.Ready();
        return Until([&] { return Seen() != nullptr; });
    }
    // One frame of a thirtieth of a second: the beacon changes and the good
    // client must see the change before the next frame.
    bool Frame() {
        clock.Advance(1.0 / 30.0);
        // Counting up first makes the first value 1, which differs from the beacon's initial 0.
        beacon->Set(++frame);
        return Until([&] { return Seen() && Seen()->value == frame; });
    }
    bool AllPeersClosed() const {
        for (const auto& peer : peers) {
            if (!peer->closed) return false;
        }
        return true;
    }
};

struct SiegeCase {
    const char* name;
    int peers;
    bool authenticated;
    // What each peer sends in the frame of that number.
    std::function<void(Peer&, int frame)> act;
    // Seconds of server time within which every peer must be closed.
    double bound;
    // Whether the peers may see any spawn.
    bool seesNothing;
    // Limits of this case other than the siege's.
    std::function<void(ServerLimits&)> tune = nullptr;
};

TEST(ServerLimits, HostilePeersAreClosedInTimeWhileTheGoodClientGetsEveryFrame) {
    const Bytes ready = Framed(ReadyMessage{});
    CommandMessage unknownCommand;
    unknownCommand.callId = 0x5eed;
    const Bytes command = Framed(unknownCommand);
    const Bytes ping = Framed(NetworkPingMessage{1.0});
    const Bytes halfFrame = [] {
        // Announces 100 bytes but delivers 50, so the message never becomes whole.
        Bytes b = {100, 0, 0, 0};
        b.resize(54, 7);
        return b;
    }();
    // Bounds of 5.5 leave half a second past the login deadline of 5. Bounds of 0.5 rely on
    // violations: one refused ready per frame passes the limit of 5 at the sixth, about 0.2
    // seconds in.
    const std::vector<SiegeCase> cases = {
        {"slow trickle", 1, false, [&](Peer& p, int f) { p.Write({ready[static_cast<size_t>(f) % ready.size()]}); },
         5.5, true},
        {"stalled half frame", 1, false,
         [&](Peer& p, int f) {
             if (f == 0) p.Write(halfFrame);
         },
         5.5, true},
        {"past the cap", 5, false, [](Peer&, int) {}, 5.5, true},
        {"past the per-address cap", 3, false, [](Peer&, int) {}, 5.5, true,
         [](ServerLimits& l) { l.maxConnectionsPerAddress = 2; }},
        {"unauthenticated ready", 1, false, [&](Peer& p, int) { p.Write(ready); }, 0.5, true},
        {"unknown-command flood", 1, true,
         [&](Peer& p, int) {
             // Up to 16 messages are taken per receive phase, so one frame's flood is enough to go
             // past five violations.
             for (int i = 0; i < 50; ++i) p.Write(command);
         },
         0.5, false},
        {"ping flood", 1, true,
         [&](Peer& p, int) {
             // The clock does not move within a frame, so the pings after the first come sooner
             // than minPingInterval allows.
             for (int i = 0; i < 50; ++i) p.Write(ping);
         },
         0.5, false},
    };
    for (const SiegeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Siege siege;
        if (c.tune) c.tune(siege.server.limits);
        ASSERT_TRUE(siege.Join());
        LogCapture log;
        siege.authenticateNext = c.authenticated;
        for (int i = 0; i < c.peers; ++i) {
            siege.peers.push_back(std::make_unique<Peer>(siege.io, siege.server.Port()));
        }
        // Every peer reaches the server (or its refusal) before the clock runs.
        ASSERT_TRUE(siege.Until([&] {
            // Past the cap, for example, five peers and the good client make 6: four connections
            // held and two peers closed.
            return siege.server.Connections().size() +
                       std::count_if(siege.peers.begin(), siege.peers.end(), [](const auto& p) { return p->closed; }) ==
                   static_cast<size_t>(1 + c.peers);
        }));
        const double start = siege.clock.MonotonicSeconds();
        int f = 0;
        // The extra second ends the loop when a peer is never closed, leaving the checks below to
        // report it.
        while (!siege.AllPeersClosed() && siege.clock.MonotonicSeconds() - start <= c.bound + 1.0) {
            for (auto& peer : siege.peers) {
                if (!peer->closed) c.act(*peer, f);
            }
            ASSERT_TRUE(siege.Frame()) << "the good client missed frame " << siege.frame;
            ++f;
        }
        EXPECT_TRUE(siege.AllPeersClosed());
        EXPECT_LE(siege.clock.MonotonicSeconds() - start, c.bound);
        // One more frame after the peers are gone shows that the good client is still served; its
        // connection is the only one left.
        ASSERT_TRUE(siege.Frame());
        EXPECT_EQ(siege.server.Connections().size(), 1u);
        if (c.seesNothing) {
            for (const auto& peer : siege.peers) EXPECT_EQ(peer->spawnsSeen, 0u);
        }
        EXPECT_LE(log.Size(), 6u);
    }
}

struct Note {
    static constexpr std::string_view TypeName = "LimitsTestNote";
    int32_t n = 0;
    void Serialize(NetworkWriter& w) const { w.WritePackedInt32(n); }
    void Deserialize(NetworkReader& r) { n = r.ReadPackedInt32(); }
};

TEST(ServerLimits, OneConnectionGetsItsBudgetOfMessagesAndBytesPerFrame) {
    // Each case lets one budget bind. Sixteen notes are only 48 bytes, far below 64 KiB, so the
    // message count stops the first; ten notes use up 30 bytes, long before 1000 messages, in the
    // second.
    struct Case {
        size_t messages;
        size_t bytes;
        size_t perFrame;
    };
    // A note's payload is 3 bytes: the bytes budget is reached after the
    // message that crosses it.
    const Case cases[] = {{16, 64 * 1024, 16}, {1000, 30, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages);
        ManualClock clock;
        NetworkServer server;
        server.clock = &clock;
        server.limits.receiveMessagesPerFrame = c.messages;
        server.limits.receiveBytesPerFrame = c.bytes;
        size_t handled = 0;
        server.RegisterHandler<Note>([&](NetworkConnection&, Note&) { ++handled; });
        server.Start(false, 0);
        auto [serverEnd, peerEnd] = LocalChannel::CreatePair();
        server.AcceptConnection(serverEnd).isAuthenticated = true;
        NetworkWriter note;
        WriteMessage(note, Note{7});
        for (int i = 0; i < 100; ++i) peerEnd->Send(note.Data());
        server.Poll();
        EXPECT_EQ(handled, c.perFrame);
        // The notes left over were kept, and each Poll brings a fresh budget: 32 or 20 of the 100
        // are handled by now.
        server.Poll();
        EXPECT_EQ(handled, 2 * c.perFrame);
    }
}

// A channel whose queue never drains, as a peer that stopped reading leaves it.
class StuckChannel : public MessageChannel {
public:
    bool aborted = false;
    State GetState() const override { return aborted ? State::Closed : State::Open; }
    void Poll() override {}
    void Send(std::span<const uint8_t>) override {}
    // Stays at 1000 whatever the server does, so the backlog never appears to shrink.
    size_t QueuedBytes() const override { return 1000; }
    bool Receive(std::vector<uint8_t>&) override { return false; }
    void Close() override { aborted = true; }
    void Abort(const std::string&) override { aborted = true; }
    std::string Address() const override { return "127.0.0.9:4000"; }
    std::string CloseReason() const override { return aborted ? "aborted" : ""; }
};

TEST(ServerLimits, APeerThatLagsPastTheLimitIsDropped) {
    ManualClock clock;
    NetworkServer server;
    server.clock = &clock;
    // The other time limits keep their defaults of 30 and 60 seconds, which the loop's 5 seconds
    // cannot reach, so only the lag can cause the drop.
    server.limits.maxSendLag = 3.0;
    server.Start(false, 0);
    auto stuck = std::make_shared<StuckChannel>();
    server.AcceptConnection(stuck).isAuthenticated = true;
    LogCapture log;
    for (int i = 0; i < 20 && !stuck->aborted; ++i) {
        clock.Advance(0.25);
        server.Poll();
        server.Flush();
    }
    EXPECT_TRUE(stuck->aborted);
    EXPECT_GE(clock.MonotonicSeconds(), 3.0);
    // Leaves room for two steps of 0.25 past the limit: one until the backlog is first noticed,
    // one until its age exceeds 3.
    EXPECT_LE(clock.MonotonicSeconds(), 3.6);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "unsent for"));
}

TEST(ServerLimits, TheManagerMayReplaceTheAuthenticationPredicate) {
    ManualClock clock;
    NetworkServer server;
    server.clock = &clock;
    server.Start(false, 0);
    auto [serverEnd, clientEnd] = LocalChannel::CreatePair();
    NetworkConnection& connection = server.AcceptConnection(serverEnd);
    NetworkWriter ready;
    WriteMessage(ready, ReadyMessage{});
    server.HandleMessage(connection, ready.Data());
    EXPECT_FALSE(connection.isReady);
    EXPECT_EQ(connection.violations, 1);
    // isAuthenticated is never set in this test, so the new predicate alone makes the same ready
    // message succeed the second time.
    server.isAuthorized = [](const NetworkConnection& c) { return c.Address() == "local"; };
    server.HandleMessage(connection, ready.Data());
    EXPECT_TRUE(connection.isReady);
}

}  // namespace
}  // namespace engine::net
