/*
 * Checks that a recording server list and a client list end up equal when they exchange nothing
 * but bytes. FullState and Delta serialise one side, Apply feeds the other, and the tests compare
 * the exact bytes, the resulting items and the callback arguments. A delta stays queued until
 * ClearChanges, so the order of SetRecording, full state, change and delta decides what each
 * message holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/net/NetworkError.h"
#include "engine/net/SyncList.h"
#include "engine/net/SyncListInt.h"

namespace engine::net {
namespace {

using Bytes = std::vector<uint8_t>;
using Op = SyncListInt::Operation;

Bytes FullState(const SyncObject& list) {
    NetworkWriter writer;
    list.OnSerializeAll(writer);
    return writer.ToVector();
}

Bytes Delta(const SyncObject& list) {
    NetworkWriter writer;
    list.OnSerializeDelta(writer);
    return writer.ToVector();
}

// Also expects the reader to be used up, so a decoder that leaves bytes unread fails even when the
// items come out right.
void Apply(SyncObject& list, const Bytes& bytes, bool full) {
    NetworkReader reader(bytes);
    if (full) {
        list.OnDeserializeAll(reader);
    } else {
        list.OnDeserializeDelta(reader);
    }
    EXPECT_TRUE(reader.AtEnd());
}

struct OperationCase {
    const char* name;
    std::function<void(SyncListInt&)> change;
    Bytes delta;  // after the starting list 10, 20, 30, 40
    std::vector<int32_t> after;
    Op callbackOp;
    size_t callbackIndex;
    int32_t callbackOld;
    int32_t callbackNew;
};

TEST(SyncList, EachOperationHasItsWireFormAndIsAppliedOnTheClient) {
    // Each delta reads as change count, operation byte, then operands. Integers are zigzag coded:
    // -1 becomes 0x01, 5 becomes 0x0A, 30 becomes 0x3C. Remove sends the value, RemoveAt the
    // index, and Dirty the index with the current value.
    const std::vector<OperationCase> cases = {
        {"add", [](SyncListInt& l) { l.Add(-1); }, {0x01, 0x00, 0x01}, {10, 20, 30, 40, -1}, Op::Add, 4, 0, -1},
        {"clear", [](SyncListInt& l) { l.Clear(); }, {0x01, 0x01}, {}, Op::Clear, 0, 0, 0},
        {"insert",
         [](SyncListInt& l) { l.Insert(1, 5); },
         {0x01, 0x02, 0x01, 0x0A},
         {10, 5, 20, 30, 40},
         Op::Insert,
         1,
         0,
         5},
        {"remove", [](SyncListInt& l) { l.Remove(30); }, {0x01, 0x03, 0x3C}, {10, 20, 40}, Op::Remove, 2, 30, 0},
        {"remove at", [](SyncListInt& l) { l.RemoveAt(0); }, {0x01, 0x04, 0x00}, {20, 30, 40}, Op::RemoveAt, 0, 10, 0},
        {"set at index 3",
         [](SyncListInt& l) { l.Set(3, 7); },
         {0x01, 0x05, 0x03, 0x0E},
         {10, 20, 30, 7},
         Op::Set,
         3,
         40,
         7},
        {"mark dirty",
         [](SyncListInt& l) { l.MarkDirty(2); },
         {0x01, 0x06, 0x02, 0x3C},
         {10, 20, 30, 40},
         Op::Dirty,
         2,
         30,
         30},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        SyncListInt server;
        for (int32_t v : {10, 20, 30, 40}) server.Add(v);
        // Recording starts after the four adds, so they are not queued; otherwise the delta would
        // open with a count of 5 instead of 1.
        server.SetRecording(true);
        SyncListInt client;
        Apply(client, FullState(server), true);
        ASSERT_EQ(client.Items(), server.Items());

        // The callback gets references, so the values are copied into tuples to be compared after
        // the call.
        std::vector<std::tuple<Op, size_t, int32_t, int32_t>> calls;
        client.callback = [&](Op op, size_t i, const int32_t& o, const int32_t& n) { calls.emplace_back(op, i, o, n); };
        c.change(server);
        EXPECT_TRUE(server.IsDirty());
        EXPECT_EQ(Delta(server), c.delta);
        // Serialising a delta leaves the queue as it is, so this second call yields the same bytes
        // as the check above.
        Apply(client, Delta(server), false);
        EXPECT_EQ(client.Items(), c.after);
        EXPECT_EQ(server.Items(), c.after);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], std::make_tuple(c.callbackOp, c.callbackIndex, c.callbackOld, c.callbackNew));
        server.ClearChanges();
        EXPECT_FALSE(server.IsDirty());
        EXPECT_EQ(Delta(server), Bytes{0x00});
    }
}

TEST(SyncList, FullStateCountsQueuedChangesWhichTheReceiverSkips) {
    SyncListInt server;
    server.SetRecording(true);
    server.Add(1);
    server.Add(2);
    // A new observer joins before the queued changes went out.
    SyncListInt late;
    Bytes full = FullState(server);
    // Two elements, 1 and 2 coded as 0x02 and 0x04, then the number of changes still queued, 2.
    EXPECT_EQ(full, (Bytes{0x02, 0x02, 0x04, 0x02}));
    Apply(late, full, true);
    SyncListInt early;  // saw the empty list before the changes
    Apply(early, Bytes{0x00, 0x00}, true);

    // Nothing was cleared, so the delta now holds three changes: both adds and this set. The late
    // client skips the first two, which its full state already contained, while the early one
    // applies all three. Without the skip the late list would be 9, 2, 1, 2.
    server.Set(0, 9);
    Bytes delta = Delta(server);
    Apply(late, delta, false);
    Apply(early, delta, false);
    EXPECT_EQ(late.Items(), (std::vector<int32_t>{9, 2}));
    EXPECT_EQ(early.Items(), (std::vector<int32_t>{9, 2}));
}

TEST(SyncList, WithoutRecordingNothingIsQueued) {
    SyncListInt list;
    list.Add(3);
    EXPECT_FALSE(list.IsDirty());
    // One element, 3 coded as 0x06, and no queued changes for a receiver to skip.
    EXPECT_EQ(FullState(list), (Bytes{0x01, 0x06, 0x00}));
}

TEST(SyncList, LocalCallbacksFireForTheHostsOwnChanges) {
    SyncListInt list;
    list.SetRecording(true);
    int calls = 0;
    list.callback = [&](Op, size_t, const int32_t&, const int32_t&) { ++calls; };
    list.Add(1);
    EXPECT_EQ(calls, 0);
    // Recording alone did not raise the callback for the add; this switch does so for the set that
    // follows.
    list.SetLocalCallbacks(true);
    list.Set(0, 2);
    EXPECT_EQ(calls, 1);
}

TEST(SyncList, BrokenDeltasAreRejected) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"set past the end", {0x01, 0x05, 0x09, 0x02}},
        {"remove at past the end", {0x01, 0x04, 0x01}},
        {"insert past the end", {0x01, 0x02, 0x03, 0x02}},
        {"unknown operation", {0x01, 0x07}},
        {"count beyond the bytes left", {0xF9, 0xFF, 0xFF, 0x00}},
        {"truncated element", {0x01, 0x00}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        SyncListInt client;
        // The list holds one element, so index 1 is already out of range for a remove.
        Apply(client, Bytes{0x01, 0x02, 0x00}, true);
        NetworkReader reader(bytes);
        // Called directly and not through Apply, because a rejected message need not be read to
        // its end.
        EXPECT_THROW(client.OnDeserializeDelta(reader), NetworkReadError);
    }
    SyncListInt client;
    const Bytes huge = {0xFB, 0xFF, 0xFF, 0xFF, 0x7F, 0x00};
    NetworkReader hugeFull(huge);
    EXPECT_THROW(client.OnDeserializeAll(hugeFull), NetworkReadError);
}

// Element codecs plug in through the two virtual operations.
class SyncListName : public SyncList<std::string> {
protected:
    void SerializeItem(NetworkWriter& writer, const std::string& item) const override { writer.WriteString(item); }
    std::string DeserializeItem(NetworkReader& reader) const override { return reader.ReadString(); }
};

TEST(SyncList, RemoveTakesTheFirstEqualElementOnBothSides) {
    SyncListName server;
    server.SetRecording(true);
    // These three adds stay queued, so the full state below announces 3 changes and the client
    // skips them when the later delta brings four.
    for (const char* n : {"a", "b", "a"}) server.Add(n);
    SyncListName client;
    Apply(client, FullState(server), true);
    // The delta carries the value and no index, so both sides have to pick the same match: a, b, a
    // must become b, a, not a, b.
    server.Remove("a");
    Apply(client, Delta(server), false);
    EXPECT_EQ(client.Items(), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(server.Remove("zzz"));
}

}  // namespace
}  // namespace engine::net
