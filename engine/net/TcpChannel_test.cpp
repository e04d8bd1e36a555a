/*
 * Runs channels and listeners over real loopback sockets, pumping both ends from the test thread
 * until a condition holds or the pump gives up. Loopback pairs two channels for ordinary traffic,
 * while RawPeer sends hand-built bytes for broken, truncated or flooding input. Accepted channels
 * do their I/O in the listener's poll, so the listener has to be polled for the server side to
 * make progress.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/net/NetworkError.h"
#include "engine/net/TcpChannel.h"
#include "engine/net/TcpListener.h"
#include "engine/testing/PumpUntil.h"
#include "engine/testing/RawPeer.h"

namespace engine::net {
namespace {

using engine::testing::AcceptOne;
using engine::testing::PumpUntil;
using engine::testing::RawPeer;

using Bytes = std::vector<uint8_t>;
constexpr size_t MaxSize = 256 * 1024;

// Member order matters: the listener binds port 0, which lets the system choose, and the client's
// initialiser then asks it for the real port.
struct Loopback {
    TcpListener listener{"127.0.0.1", 0, MaxSize};
    std::shared_ptr<TcpChannel> client =
        TcpChannel::Connect("127.0.0.1", listener.Port(), MaxSize, std::chrono::seconds(5));
    std::shared_ptr<TcpChannel> server;

    void Poll() {
        listener.Poll();
        // Flush both starts the queued write and runs the client's own I/O context; Poll alone
        // would leave sent messages in the queue.
        client->Flush();
        if (server) server->Flush();
        if (!server) server = listener.Accept();
    }
    bool Until(const std::function<bool()>& condition) {
        return PumpUntil([this] { Poll(); }, condition);
    }
};

TEST(TcpChannel, FramesTravelBothWaysInOrder) {
    Loopback net;
    ASSERT_TRUE(net.Until([&] { return net.server && net.client->GetState() == MessageChannel::State::Open; }));
    EXPECT_NE(net.server->Address().find("127.0.0.1:"), std::string::npos);

    // Larger than the 64 KiB read chunk, so the frame has to be assembled from several reads.
    Bytes big(200 * 1024, 0x5A);
    net.client->Send(Bytes{1, 2, 3});
    // An empty message is still a frame, a header with length 0, and must arrive as one.
    net.client->Send(Bytes{});
    net.client->Send(big);
    std::vector<Bytes> got;
    ASSERT_TRUE(net.Until([&] {
        Bytes m;
        while (net.server->Receive(m)) got.push_back(m);
        return got.size() == 3;
    }));
    EXPECT_EQ(got[0], (Bytes{1, 2, 3}));
    EXPECT_TRUE(got[1].empty());
    EXPECT_EQ(got[2], big);

    net.server->Send(Bytes{9});
    Bytes reply;
    ASSERT_TRUE(net.Until([&] { return net.client->Receive(reply); }));
    EXPECT_EQ(reply, Bytes{9});
}

TEST(TcpChannel, EachSideCountsTheBytesOfTheWireFramingIncluded) {
    Loopback net;
    ASSERT_TRUE(net.Until([&] { return net.server && net.client->GetState() == MessageChannel::State::Open; }));
    EXPECT_EQ(net.client->BytesWritten(), 0u);
    EXPECT_EQ(net.server->BytesRead(), 0u);
    // Each frame is its 4-byte length, then its body.
    constexpr uint64_t header = 4;
    net.client->Send(Bytes{1, 2, 3});
    net.client->Send(Bytes(70 * 1024, 7));
    // Two headers of 4 bytes, then 3 and 71680 bytes of body: 71691.
    const uint64_t sent = 2 * header + 3 + 70 * 1024;
    size_t got = 0;
    ASSERT_TRUE(net.Until([&] {
        Bytes m;
        while (net.server->Receive(m)) ++got;
        // The client's count rises in its write handler, which may run after the server has the
        // data, so the condition waits for both.
        return got == 2 && net.client->BytesWritten() == sent;
    }));
    EXPECT_EQ(net.server->BytesRead(), sent);
    net.server->Send(Bytes{9, 9});
    Bytes reply;
    ASSERT_TRUE(net.Until([&] { return net.client->Receive(reply); }));
    EXPECT_EQ(net.server->BytesWritten(), header + 2);
    EXPECT_EQ(net.client->BytesRead(), header + 2);
    EXPECT_EQ(net.client->BytesWritten(), sent);
}

TEST(TcpChannel, OversizedSendIsRefused) {
    Loopback net;
    ASSERT_TRUE(net.Until([&] { return net.server != nullptr; }));
    // One byte over the limit; the throw happens before anything is queued.
    EXPECT_THROW(net.client->Send(Bytes(MaxSize + 1)), NetworkWriteError);
}

TEST(TcpChannel, CloseFlushesWhatWasSentFirst) {
    Loopback net;
    ASSERT_TRUE(net.Until([&] { return net.server != nullptr; }));
    net.server->Send(Bytes{7, 7});
    // The message is still queued here, so Close has to start the write itself and shut the
    // sending side only once it is done.
    net.server->Close();
    Bytes got;
    ASSERT_TRUE(net.Until([&] { return net.client->Receive(got); }));
    EXPECT_EQ(got, (Bytes{7, 7}));
    ASSERT_TRUE(net.Until([&] { return net.client->IsClosed(); }));
    EXPECT_TRUE(net.server->IsClosed());
}

TEST(TcpChannel, HugeAnnouncedLengthClosesBeforeTheBodyArrives) {
    TcpListener listener("127.0.0.1", 0, MaxSize);
    RawPeer peer(listener.Port());
    std::shared_ptr<TcpChannel> server = AcceptOne(listener);
    ASSERT_NE(server, nullptr);
    // Little-endian 0x7FFFFFFF, far above the 262144-byte limit. No body follows, so the failure
    // must come from the header alone.
    peer.Write(Bytes{0xFF, 0xFF, 0xFF, 0x7F});
    ASSERT_TRUE(PumpUntil([&] { listener.Poll(); }, [&] { return server->IsClosed(); }));
    EXPECT_NE(server->CloseReason().find("exceeds the limit"), std::string::npos);
}

TEST(TcpChannel, TruncatedFrameYieldsNothingAndThePeerCloseIsSeen) {
    TcpListener listener("127.0.0.1", 0, MaxSize);
    RawPeer peer(listener.Port());
    std::shared_ptr<TcpChannel> server = AcceptOne(listener);
    ASSERT_NE(server, nullptr);
    peer.Write(Bytes{0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x02, 0x00});  // a frame, half a header
    peer.Write(Bytes{0x00, 0x00, 0x11});                                      // the header says 2, one body byte comes
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { listener.Poll(); }, [&] { return server->IsClosed(); }));
    // The channel is already closed, yet the whole frame received earlier can still be taken; the
    // second, one body byte short, must not appear.
    std::vector<Bytes> got;
    Bytes m;
    while (server->Receive(m)) got.push_back(m);
    EXPECT_EQ(got, (std::vector<Bytes>{{1, 2, 3}}));
}

// A peer that never reads: the queue stays bounded and the channel fails
// instead of holding everything the server ever sends it.
TEST(TcpChannel, PeerThatNeverReadsFailsTheChannelAtTheSendQueueBound) {
    TcpListener listener("127.0.0.1", 0, MaxSize);
    RawPeer peer(listener.Port());
    std::shared_ptr<TcpChannel> server = AcceptOne(listener);
    ASSERT_NE(server, nullptr);
    // A frame is 65540 bytes with its header and the bound is 16 * 262144 = 4194304. The loop only
    // queues, so 63 frames fit at 4129020 bytes and the 64th send fails the channel.
    const Bytes chunk(64 * 1024, 0x33);
    for (int i = 0; i < 4000 && !server->IsClosed(); ++i) {
        server->Send(chunk);
        listener.Poll();
        ASSERT_LE(server->QueuedBytes(), TcpChannel::SendQueueMessages * MaxSize);
    }
    ASSERT_TRUE(server->IsClosed());
    EXPECT_NE(server->CloseReason().find("send queue full"), std::string::npos);
}

// A peer that floods faster than the owner takes messages: reading pauses, so
// what waits here stays bounded, and every frame still arrives in order.
TEST(TcpChannel, FloodingPeerIsHeldBackWithoutLosingFrames) {
    constexpr size_t SmallMax = 4096;
    constexpr int Frames = 2000;
    TcpListener listener("127.0.0.1", 0, SmallMax);
    RawPeer peer(listener.Port());
    std::shared_ptr<TcpChannel> server = AcceptOne(listener);
    ASSERT_NE(server, nullptr);
    Bytes stream;
    for (int i = 0; i < Frames; ++i) {
        Bytes frame{0x00, 0x04, 0x00, 0x00};  // 1024-byte payload
        // The payload is filled with the low byte of the frame number and its first byte is then
        // replaced by the high byte: frame 300 starts with 1, 44. The reader can thus tell order
        // across all 2000 frames.
        frame.resize(4 + 1024, static_cast<uint8_t>(i));
        frame[4] = static_cast<uint8_t>(i >> 8);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // The blocking write stalls whenever the channel pauses reading, so it needs its own thread;
    // on this one nothing would be left to drain it.
    std::thread writer([&] {
        asio::error_code ignored;
        asio::write(peer.socket, asio::buffer(stream), ignored);
    });
    int got = 0;
    bool inOrder = true;
    size_t mostBuffered = 0;
    bool done = PumpUntil(
        [&] {
            listener.Poll();
            // Sampled after the poll and before Receive, when the most data is waiting.
            mostBuffered = std::max(mostBuffered, server->BufferedBytes());
            Bytes m;
            // At most one message is taken per poll, which keeps the owner slower than the sender.
            if (server->Receive(m)) {
                inOrder = inOrder && m.size() == 1024 && m[1] == static_cast<uint8_t>(got) &&
                          m[0] == static_cast<uint8_t>(got >> 8);
                ++got;
            }
        },
        [&] { return got == Frames || server->IsClosed(); }, 20000000);
    // Closing the socket makes a write that is still blocked fail; without it join could wait
    // forever.
    if (!done) server->Abort("test gave up");
    writer.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(got, Frames);
    EXPECT_TRUE(inOrder);
    // One read chunk beyond the backlog of one largest message, at most.
    EXPECT_LE(mostBuffered, 64 * 1024 + 2 * (SmallMax + 4));
}

// Out of descriptors, an accept fails at once every time it is tried: the poll
// must come back (and log once) rather than retry forever, and accepting
// resumes when descriptors are free again.
TEST(TcpListener, FailingAcceptsDoNotSpinInsideThePoll) {
    TcpListener listener("127.0.0.1", 0, MaxSize);
    RawPeer peer(listener.Port());  // waits in the backlog
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor. Using that number as the limit leaves no descriptor
    // for a new socket, while those already open keep working.
    int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    LogCapture log;
    // Each poll tries the accept once more, but the warning is logged only for the first failure
    // in a row.
    for (int i = 0; i < 3; ++i) listener.Poll();
    bool none = listener.Accept() == nullptr;
    // Restored before the results are checked, so a failed check does not leave the rest of the
    // process without descriptors.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(none);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // The connection that waited in the backlog is accepted now, without the peer connecting
    // again.
    std::shared_ptr<TcpChannel> server = AcceptOne(listener);
    ASSERT_NE(server, nullptr);
}

TEST(TcpChannel, ConnectToAClosedPortFails) {
    uint16_t port;
    {
        // Obtains a port that was just free; leaving the scope closes the listener, so the connect
        // below finds nobody listening.
        TcpListener probe("127.0.0.1", 0, MaxSize);
        port = probe.Port();
    }
    auto client = TcpChannel::Connect("127.0.0.1", port, MaxSize, std::chrono::seconds(5));
    ASSERT_TRUE(PumpUntil([&] { client->Poll(); }, [&] { return client->IsClosed(); }));
    EXPECT_FALSE(client->CloseReason().empty());
}

}  // namespace
}  // namespace engine::net
