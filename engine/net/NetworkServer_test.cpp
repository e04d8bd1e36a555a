/*
 * Tests client and server messaging over loopback sockets, in-process channels and raw peers. Most
 * cases build a Net, whose server echoes chat messages to two clients, and call Connected first so
 * that both ids are known. Nothing moves until a test pumps: each condition is awaited by
 * repeating Poll, which lets all three ends receive and then flush. The failure cases then send
 * one last message from client b and wait for its echo, which shows that the fault stayed with the
 * connection that caused it.
 */
#include <gtest/gtest.h>

#include <asio.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/net/LocalChannel.h"
#include "engine/net/NetworkClient.h"
#include "engine/net/NetworkServer.h"
#include "engine/testing/PumpUntil.h"
#include "engine/testing/RawPeer.h"

namespace engine::net {
namespace {

using engine::testing::PumpUntil;

using Bytes = std::vector<uint8_t>;

// Text first, then the packed count. Deserialize must read in the same order, since nothing on the
// wire marks where one field ends and the next begins.
struct ChatTestMsg {
    static constexpr std::string_view TypeName = "ChatTestMsg";
    std::string text;
    int32_t count = 0;
    void Serialize(NetworkWriter& w) const {
        w.WriteString(text);
        w.WritePackedInt32(count);
    }
    void Deserialize(NetworkReader& r) {
        text = r.ReadString();
        count = r.ReadPackedInt32();
    }
};

// Carries an optional array, so that a bad element count can be aimed at the array reader.
struct TagsTestMsg {
    static constexpr std::string_view TypeName = "TagsTestMsg";
    std::optional<std::vector<std::string>> tags;
    void Serialize(NetworkWriter& w) const {
        w.WriteArray(tags, [](NetworkWriter& ww, const std::string& t) { ww.WriteString(t); });
    }
    void Deserialize(NetworkReader& r) {
        tags = r.ReadArray([](NetworkReader& rr) { return rr.ReadString(); });
    }
};

// The result vectors are declared before the server and clients, so they are destroyed after them.
// The callbacks capture this and write to those vectors, so keep that order.
struct Net {
    std::vector<std::pair<int, std::string>> serverGot;
    std::vector<int> disconnected;
    std::vector<ChatTestMsg> aGot, bGot;
    NetworkServer server;
    NetworkClient a, b;

    Net() {
        server.RegisterHandler<ChatTestMsg>([this](NetworkConnection& c, ChatTestMsg& m) {
            serverGot.emplace_back(c.connectionId, m.text);
            // The count goes back one higher, so a test can tell the echo from what it sent.
            ChatTestMsg echo{m.text, m.count + 1};
            c.Send(echo);
        });
        // The empty handler makes the kind known to the server, so a malformed array fails while
        // its fields are read and not as an unknown kind.
        server.RegisterHandler<TagsTestMsg>([](NetworkConnection&, TagsTestMsg&) {});
        server.onDisconnected = [this](NetworkConnection& c) { disconnected.push_back(c.connectionId); };
        a.RegisterHandler<ChatTestMsg>([this](ChatTestMsg& m) { aGot.push_back(m); });
        b.RegisterHandler<ChatTestMsg>([this](ChatTestMsg& m) { bGot.push_back(m); });
        server.Start(true, 0, "127.0.0.1");
        // Port 0 above lets the system choose a free port, so the real one can only be asked for
        // after Start.
        a.Connect("127.0.0.1", server.Port());
        b.Connect("127.0.0.1", server.Port());
    }
    // One round for all three ends. Receiving comes first, so an echo queued by a server handler
    // leaves in the flush of the same round, and a client sees it in a later one.
    void Poll() {
        server.Poll();
        a.Poll();
        b.Poll();
        server.Flush();
        a.Flush();
        b.Flush();
    }
    bool Until(const std::function<bool()>& condition) {
        return PumpUntil([this] { Poll(); }, condition);
    }
    // Connects both and learns their ids on the server from a hello each.
    bool Connected() {
        if (!Until([&] { return a.IsConnected() && b.IsConnected(); })) return false;
        a.Send(ChatTestMsg{"a", 0});
        b.Send(ChatTestMsg{"b", 0});
        bool ok = Until([&] { return aGot.size() == 1 && bGot.size() == 1; });
        // Only the clients' lists are cleared, so tests can count echoes from zero. The hellos
        // stay in serverGot because IdOf searches them.
        aGot.clear();
        bGot.clear();
        return ok;
    }
    // Finds the id under which the server first received this text. The two connects race, so a
    // test must not assume that client a has id 1. Gives -1 when no such text arrived.
    int IdOf(const std::string& name) const {
        for (const auto& [id, text] : serverGot) {
            if (text == name) return id;
        }
        return -1;
    }
};

TEST(NetworkServer, MessagesRoundTripWithTwoClients) {
    Net net;
    ASSERT_TRUE(net.Connected());
    auto& aGot = net.aGot;
    auto& bGot = net.bGot;
    net.a.Send(ChatTestMsg{"안녕", 1});
    net.b.Send(ChatTestMsg{"hi", 41});
    ASSERT_TRUE(net.Until([&] { return aGot.size() == 1 && bGot.size() == 1; }));
    EXPECT_EQ(aGot[0].text, "안녕");
    // The server adds one to each count: 1 comes back as 2, and 41 as 42.
    EXPECT_EQ(aGot[0].count, 2);
    EXPECT_EQ(bGot[0].count, 42);
    // The ids are checked as a set, lowest and highest, without saying which client holds which.
    EXPECT_EQ(net.server.Connections().begin()->first, 1);
    EXPECT_EQ(net.server.Connections().rbegin()->first, 2);
    // A new connection: its text form, and nothing granted yet.
    const NetworkConnection& first = *net.server.Connections().begin()->second;
    // rfind with position 0 matches only at the start. The client's port is chosen by the system,
    // so just the prefix can be compared.
    EXPECT_EQ(first.Address().rfind("127.0.0.1:", 0), 0u);
    EXPECT_FALSE(first.isReady);
    EXPECT_FALSE(first.isAuthenticated);
    EXPECT_EQ(first.identity, nullptr);
    EXPECT_TRUE(first.observing.empty());
    EXPECT_EQ(first.LateLobbyCount, 10);
}

TEST(NetworkServer, KindCollisionFailsAtRegistration) {
    MessageHandlers handlers;
    handlers.RegisterRaw(0x1234, "One", [](NetworkConnection&, NetworkReader&) {});
    // The same kind under the same name may be registered again; only a different name for a taken
    // kind is an error.
    EXPECT_NO_THROW(handlers.RegisterRaw(0x1234, "One", [](NetworkConnection&, NetworkReader&) {}));
    EXPECT_THROW(handlers.RegisterRaw(0x1234, "Two", [](NetworkConnection&, NetworkReader&) {}), std::logic_error);
}

// Builds a message by hand, kind first, so that the fields can break rules which the message's own
// Serialize would keep.
Bytes Payload(uint16_t kind, const std::function<void(NetworkWriter&)>& fields) {
    NetworkWriter w;
    w.WriteUInt16(kind);
    fields(w);
    return w.ToVector();
}

// Each bad payload from client a drops a, while b keeps being served.
TEST(NetworkServer, BadInputDropsOnlyThatConnection) {
    const uint16_t chat = MessageKindOf<ChatTestMsg>();
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"unknown kind", Payload(0x0001, [](NetworkWriter&) {})},
        {"no kind at all", Bytes{0x42}},
        {"truncated fields", Payload(chat,
                                     [](NetworkWriter& w) {
                                         // The prefix holds length + 1, so 10 announces 9 bytes,
                                         // but only one follows.
                                         w.WriteUInt16(10);
                                         w.WriteByte('x');
                                     })},
        {"string of 32768 bytes", Payload(chat,
                                          [](NetworkWriter& w) {
                                              // 32769 stands for 32768 bytes, one more than the
                                              // longest string allowed. WriteString would throw on
                                              // it, so prefix and bytes are written separately.
                                              // The closing zero is a valid packed count, which
                                              // leaves the length as the only error.
                                              w.WriteUInt16(32769);
                                              w.WriteBytes(Bytes(32768, 'x'));
                                              w.WriteByte(0);
                                          })},
        {"int32 overflow", Payload(chat,
                                   [](NetworkWriter& w) {
                                       w.WriteString("x");
                                       // A packed value wider than 32 bits, which WritePackedInt32
                                       // cannot produce.
                                       w.WritePackedUInt64(1ull << 33);
                                   })},
        {"array count beyond the bytes left", Payload(MessageKindOf<TagsTestMsg>(),
                                                      [](NetworkWriter& w) {
                                                          // 100000 elements are announced with 8 bytes behind
                                                          // them, so the count cannot be true.
                                                          w.WriteArrayCount(100000);
                                                          w.WriteBytes(Bytes(8, 1));
                                                      })},
        {"byte block beyond the bytes left", Payload(MessageKindOf<AddPlayerMessage>(),
                                                     [](NetworkWriter& w) {
                                                         // The prefix is size + 1, so 5000 announces 4999
                                                         // bytes where one follows.
                                                         w.WritePackedUInt64(5000);
                                                         w.WriteByte(1);
                                                     })},
    };
    for (const auto& [name, payload] : cases) {
        SCOPED_TRACE(name);
        // A fresh set for each case, so the list of disconnected ids starts empty and one case
        // cannot affect the next.
        Net net;
        ASSERT_TRUE(net.Connected());
        int aId = net.IdOf("a");
        // SendBytes takes the payload as it is, past the typed Send that would serialize a proper
        // message.
        net.a.Connection()->SendBytes(payload);
        ASSERT_TRUE(net.Until([&] { return !net.a.Active(); }));
        // Exactly one entry: the callback ran once, and for a alone.
        EXPECT_EQ(net.disconnected, std::vector<int>{aId});
        EXPECT_EQ(net.server.Connections().size(), 1u);

        net.b.Send(ChatTestMsg{"still there", 0});
        ASSERT_TRUE(net.Until([&] { return net.bGot.size() == 1; }));
    }
}

// Frames that no client of ours sends, written on a raw socket.
TEST(NetworkServer, BadFramesDropOnlyThatConnection) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"huge announced length", {0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
        {"length above the limit", {0x01, 0x00, 0x04, 0x00}},
        {"truncated frame, then the peer closes", {0x10, 0x00, 0x00, 0x00, 0x01, 0x02}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Net net;
        ASSERT_TRUE(net.Connected());
        engine::testing::RawPeer raw(net.server.Port());
        ASSERT_TRUE(net.Until([&] { return net.server.Connections().size() == 3; }));
        // The raw peer joined last and ids rise, so the highest key is its connection. The wait
        // above is needed because the server takes on new connections only while it is polled.
        int rawId = net.server.Connections().rbegin()->first;
        LogCapture log;
        raw.Write(bytes);
        bool truncated = std::string(name).find("truncated") != std::string::npos;
        // Without the close, the server could not tell a cut-off frame from one whose remaining
        // bytes are still on their way.
        if (truncated) raw.Close();
        ASSERT_TRUE(net.Until([&] { return net.server.Connections().size() == 2; }));
        EXPECT_EQ(net.disconnected, std::vector<int>{rawId});
        // A frame over the limit is named in the log; a peer's own close is no fault.
        EXPECT_EQ(log.ContainsFragment(LogLevel::Warning, "exceeds the limit"), !truncated);
        net.b.Send(ChatTestMsg{"still there", 0});
        ASSERT_TRUE(net.Until([&] { return net.bGot.size() == 1; }));
    }
}

TEST(NetworkServer, BoundedFuzzOfTheDispatchKeepsTheServerServing) {
    // A fixed seed gives the same payloads on every run, so a failure can be repeated.
    uint32_t state = 777;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        return static_cast<uint8_t>(state >> 24);
    };
    NetworkServer server;
    int handled = 0;
    server.RegisterHandler<ChatTestMsg>([&](NetworkConnection&, ChatTestMsg&) { ++handled; });
    server.Start(false, 0);
    const uint16_t chat = MessageKindOf<ChatTestMsg>();
    for (int round = 0; round < 3000; ++round) {
        auto [serverEnd, clientEnd] = LocalChannel::CreatePair();
        // Each round gets its own connection, since a bad payload may leave the one it came on
        // disconnecting.
        NetworkConnection connection(100 + round, serverEnd, true);
        // Sizes run from 0 to 39, which includes payloads too short to hold a kind.
        Bytes payload(next() % 40);
        for (uint8_t& b : payload) b = next();
        if (payload.size() >= 2 && round % 2 == 0) {  // half of them aim at a known kind
            // Low byte first, the order in which WriteUInt16 writes a kind.
            payload[0] = static_cast<uint8_t>(chat);
            payload[1] = static_cast<uint8_t>(chat >> 8);
        }
        server.HandleMessage(connection, payload);
    }
    // Some random payloads must decode in full; otherwise the loop would have exercised nothing
    // but rejection.
    EXPECT_GT(handled, 0);
    // The server is unharmed: a well-formed message still goes through.
    auto [serverEnd, clientEnd] = LocalChannel::CreatePair();
    NetworkConnection connection(1, serverEnd, true);
    NetworkWriter w;
    WriteMessage(w, ChatTestMsg{"ok", 1});
    int before = handled;
    server.HandleMessage(connection, w.Data());
    EXPECT_EQ(handled, before + 1);
    EXPECT_FALSE(connection.IsDisconnecting());
}

TEST(NetworkServer, ServerSideCloseFlushesTheLastMessageFirst) {
    Net net;
    ASSERT_TRUE(net.Connected());
    bool aDisconnected = false;
    net.a.onDisconnected = [&](NetworkConnection&) { aDisconnected = true; };
    NetworkConnection& first = *net.server.FindConnection(net.IdOf("a"));
    first.Send(ChatTestMsg{"bye", 0});
    // No poll happens between Send and Disconnect, so the message is still waiting when the close
    // is requested and must go out ahead of it.
    first.Disconnect();
    ASSERT_TRUE(net.Until([&] { return aDisconnected; }));
    // Stops the test on a wrong size, because the next line indexes the first element.
    ASSERT_EQ(net.aGot.size(), 1u);
    EXPECT_EQ(net.aGot[0].text, "bye");
    EXPECT_EQ(net.server.Connections().size(), 1u);
}

TEST(NetworkServer, RemovedConnectionIsForgottenWithoutTheCallbackAndClosed) {
    Net net;
    ASSERT_TRUE(net.Connected());
    int id = net.IdOf("a");
    EXPECT_TRUE(net.server.RemoveConnection(id));
    // The second call finds nothing, which shows that the entry was gone at once, without waiting
    // for a poll.
    EXPECT_FALSE(net.server.RemoveConnection(id));
    ASSERT_TRUE(net.Until([&] { return !net.a.Active(); }));
    EXPECT_TRUE(net.disconnected.empty());
}

// Client and server talk through a channel pair in one process, with no socket, yet handlers still
// run only inside Poll.
TEST(NetworkServer, LocalConnectionOfTheHost) {
    NetworkServer server;
    server.Start(false, 0);
    std::vector<std::string> got;
    server.RegisterHandler<ChatTestMsg>([&](NetworkConnection& c, ChatTestMsg& m) {
        got.push_back(m.text);
        EXPECT_TRUE(c.IsLocal());
        EXPECT_EQ(c.connectionId, NetworkServer::LocalConnectionId);
    });
    auto [serverEnd, clientEnd] = LocalChannel::CreatePair();
    server.AddLocalConnection(serverEnd);
    NetworkClient client;
    client.ConnectLocal(clientEnd);
    client.Poll();
    EXPECT_TRUE(client.IsConnected());
    client.Send(ChatTestMsg{"local", 0});
    EXPECT_TRUE(got.empty());  // delivered at the server's next receive phase
    server.Poll();
    EXPECT_EQ(got, std::vector<std::string>{"local"});
    // These are static queries about the whole process, so they must run while server and client
    // are both in scope.
    EXPECT_TRUE(NetworkServer::AnyActive());
    EXPECT_TRUE(NetworkClient::AnyActive());
}

TEST(NetworkClient, DisconnectFlushesWhatWasSentUnderBackPressure) {
    Net net;
    ASSERT_TRUE(net.Connected());
    // Drops the hellos so that the final count is exact: 100 bulk messages and the last one make
    // 101.
    net.serverGot.clear();
    // More than the kernel takes at once: most of it is still queued here.
    const std::string bulk(30000, 'x');
    for (int i = 0; i < 100; ++i) net.a.Send(ChatTestMsg{bulk, i});
    net.a.Send(ChatTestMsg{"last", 0});
    net.a.Flush();
    net.a.Disconnect();
    // The client is inactive at once, although about 3 MB was just sent. The polling below must
    // still deliver the rest.
    EXPECT_FALSE(net.a.Active());
    ASSERT_TRUE(net.Until([&] { return !net.serverGot.empty() && net.serverGot.back().second == "last"; }))
        << net.serverGot.size() << " arrived";
    // Together with "last" at the end, the full count shows that nothing was lost.
    EXPECT_EQ(net.serverGot.size(), 101u);
}

TEST(NetworkClient, ConnectTimeoutEndsTheAttempt) {
    // A loopback listener whose accept queue is full drops new handshakes, so
    // the attempt hangs until its timeout without leaving this machine.
    asio::io_context io;
    asio::ip::tcp::acceptor full(io, {asio::ip::make_address("127.0.0.1"), 0});
    full.listen(0);
    asio::ip::tcp::socket filler(io);
    // Takes up the listener's queue; this socket and the listener must outlive the attempt.
    filler.connect(full.local_endpoint());
    NetworkClient client;
    client.connectTimeout = std::chrono::milliseconds(1);
    client.Connect("127.0.0.1", full.local_endpoint().port());
    // An attempt in progress already counts as active, which is what makes the wait below
    // meaningful.
    EXPECT_TRUE(client.Active());
    LogCapture log;
    ASSERT_TRUE(PumpUntil([&] { client.Poll(); }, [&] { return !client.Active(); }, 10000000));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "connect timed out"));
}

// A client that never reads what it is sent is dropped once its send queue is
// full; the server's memory stays bounded and the others are still served.
TEST(NetworkServer, ClientThatNeverReadsIsDropped) {
    Net net;
    ASSERT_TRUE(net.Connected());
    engine::testing::RawPeer raw(net.server.Port());
    ASSERT_TRUE(net.Until([&] { return net.server.Connections().size() == 3; }));
    int rawId = net.server.Connections().rbegin()->first;
    const ChatTestMsg big{std::string(30000, 'x'), 0};
    LogCapture log;
    // The bound ends the loop after about 60 MB if the drop never happens. The connection is
    // looked up again each time, because Poll may have removed it.
    for (int i = 0; i < 2000 && net.server.FindConnection(rawId); ++i) {
        net.server.FindConnection(rawId)->Send(big);
        net.Poll();
    }
    EXPECT_EQ(net.server.FindConnection(rawId), nullptr);
    EXPECT_EQ(net.disconnected, std::vector<int>{rawId});
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "send queue full"));
    net.b.Send(ChatTestMsg{"still there", 0});
    ASSERT_TRUE(net.Until([&] { return net.bGot.size() == 1; }));
}

}  // namespace
}  // namespace engine::net
