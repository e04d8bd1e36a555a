/*
 * Pins down the byte encoding shared by NetworkWriter and NetworkReader. One table of cases feeds
 * two tests: the first compares the written bytes and reads them back, the second cuts the same
 * bytes short at each position and expects a read error. The remaining tests cover what the table
 * cannot hold, such as values out of range, forged lengths, counts larger than the data, and
 * pseudo-random input. A new encoding is best added as a table case, since both table tests then
 * pick it up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/net/NetworkError.h"
#include "engine/net/NetworkReader.h"
#include "engine/net/NetworkWriter.h"

namespace engine::net {
namespace {

using Bytes = std::vector<uint8_t>;

// One encoding: what is written, the exact bytes, and a check of the read-back.
struct EncodingCase {
    // Shown by SCOPED_TRACE when a check fails; cases made by the same helper share a name.
    const char* name;
    std::function<void(NetworkWriter&)> write;
    // Also the input of the truncation test, so it must be the complete encoding.
    Bytes expected;
    // Must read the value to its last byte: one test then expects the reader at its end, the other
    // expects a throw for any shorter input.
    std::function<void(NetworkReader&)> readBack;
};

// The lambdas capture v by value because they stay in the static table long after this call
// returns.
EncodingCase PackedU(uint64_t v, Bytes bytes) {
    return {"packed unsigned", [v](NetworkWriter& w) { w.WritePackedUInt64(v); }, bytes,
            [v](NetworkReader& r) { EXPECT_EQ(r.ReadPackedUInt64(), v); }};
}
// Signed values are zigzagged before packing, so small negatives stay short: 0, -1, 1, -2 become
// 0, 1, 2, 3. The int32 minimum becomes 0xFFFFFFFF.
EncodingCase PackedI32(int32_t v, Bytes bytes) {
    return {"packed int32", [v](NetworkWriter& w) { w.WritePackedInt32(v); }, bytes,
            [v](NetworkReader& r) { EXPECT_EQ(r.ReadPackedInt32(), v); }};
}
EncodingCase PackedI64(int64_t v, Bytes bytes) {
    return {"packed int64", [v](NetworkWriter& w) { w.WritePackedInt64(v); }, bytes,
            [v](NetworkReader& r) { EXPECT_EQ(r.ReadPackedInt64(), v); }};
}

// Built on the first call and then shared by both table tests.
const std::vector<EncodingCase>& Cases() {
    // The packed cases sit on the borders between lengths. Up to 240 a value is its own byte. F1
    // to F8 add one byte: 2287 = 240 + 7 * 256 + 255, hence F8 FF. F9 adds two bytes counted from
    // 2288, and FA to FF are followed by 3 to 8 bytes, lowest first. String prefixes hold the
    // length plus one, so 0 can mean absent and 1 empty.
    static const std::vector<EncodingCase> cases = {
        PackedU(0, {0x00}),
        PackedU(240, {0xF0}),
        PackedU(241, {0xF1, 0x01}),
        PackedU(2287, {0xF8, 0xFF}),
        PackedU(2288, {0xF9, 0x00, 0x00}),
        PackedU(67823, {0xF9, 0xFF, 0xFF}),
        PackedU(67824, {0xFA, 0xF0, 0x08, 0x01}),
        PackedU((1ull << 24) - 1, {0xFA, 0xFF, 0xFF, 0xFF}),
        PackedU(1ull << 24, {0xFB, 0x00, 0x00, 0x00, 0x01}),
        PackedU(0xFFFFFFFFull, {0xFB, 0xFF, 0xFF, 0xFF, 0xFF}),
        PackedU(1ull << 32, {0xFC, 0x00, 0x00, 0x00, 0x00, 0x01}),
        PackedU(1ull << 40, {0xFD, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}),
        PackedU(1ull << 48, {0xFE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}),
        PackedU(1ull << 56, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}),
        PackedU(std::numeric_limits<uint64_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        PackedI32(-1, {0x01}),
        PackedI32(0, {0x00}),
        PackedI32(1, {0x02}),
        PackedI32(-2, {0x03}),
        PackedI32(std::numeric_limits<int32_t>::min(), {0xFB, 0xFF, 0xFF, 0xFF, 0xFF}),
        // A skill hash of 781547 zigzags to twice the hash: four bytes.
        PackedI32(781547, {0xFA, 0xD6, 0xD9, 0x17}),
        PackedI32(2147483647, {0xFB, 0xFE, 0xFF, 0xFF, 0xFF}),
        PackedI64(-1, {0x01}),
        PackedI64(std::numeric_limits<int64_t>::min(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        PackedI64(2147483648ll, {0xFC, 0x00, 0x00, 0x00, 0x00, 0x01}),
        {"byte",
         [](NetworkWriter& w) { w.WriteByte(0xAB); },
         {0xAB},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadByte(), 0xAB); }},
        {"bool true",
         [](NetworkWriter& w) { w.WriteBool(true); },
         {0x01},
         [](NetworkReader& r) { EXPECT_TRUE(r.ReadBool()); }},
        {"bool false",
         [](NetworkWriter& w) { w.WriteBool(false); },
         {0x00},
         [](NetworkReader& r) { EXPECT_FALSE(r.ReadBool()); }},
        {"float",
         [](NetworkWriter& w) { w.WriteFloat(1.0f); },
         {0x00, 0x00, 0x80, 0x3F},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadFloat(), 1.0f); }},
        {"float negative zero",
         [](NetworkWriter& w) { w.WriteFloat(-0.0f); },
         {0x00, 0x00, 0x00, 0x80},
         [](NetworkReader& r) { EXPECT_TRUE(std::signbit(r.ReadFloat())); }},
        {"double",
         [](NetworkWriter& w) { w.WriteDouble(-2.5); },
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadDouble(), -2.5); }},
        {"empty string",
         [](NetworkWriter& w) { w.WriteString(""); },
         {0x01, 0x00},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadOptionalString(), std::optional<std::string>("")); }},
        {"absent string",
         [](NetworkWriter& w) { w.WriteOptionalString(std::nullopt); },
         {0x00, 0x00},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadOptionalString(), std::nullopt); }},
        {"korean string",
         [](NetworkWriter& w) { w.WriteString("하늘"); },
         {0x07, 0x00, 0xED, 0x95, 0x98, 0xEB, 0x8A, 0x98},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadString(), "하늘"); }},
        {"net id none",
         [](NetworkWriter& w) { w.WriteNetId(0); },
         {0x00},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadNetId(), 0u); }},
        {"net id",
         [](NetworkWriter& w) { w.WriteNetId(300); },
         {0xF1, 0x3C},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadNetId(), 300u); }},
        {"absent array",
         [](NetworkWriter& w) { w.WriteAbsentArray(); },
         {0x01},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadArrayCount(), std::nullopt); }},
        {"empty array",
         [](NetworkWriter& w) { w.WriteArray(std::vector<int32_t>{}, [](NetworkWriter&, int32_t) {}); },
         {0x00},
         [](NetworkReader& r) {
             auto a = r.ReadArray([](NetworkReader& rr) { return rr.ReadPackedInt32(); });
             // Stops this lambda if the array came back absent, before it is dereferenced below.
             ASSERT_TRUE(a);
             EXPECT_TRUE(a->empty());
         }},
        {"array of packed int32",
         [](NetworkWriter& w) {
             // The count is zigzagged like any signed value: 2 is written as 04, then -1 as 01 and
             // 5 as 0A. Absent is a count of -1, hence the single 01 in its case.
             w.WriteArray(std::vector<int32_t>{-1, 5}, [](NetworkWriter& ww, int32_t v) { ww.WritePackedInt32(v); });
         },
         {0x04, 0x01, 0x0A},
         [](NetworkReader& r) {
             auto a = r.ReadArray([](NetworkReader& rr) { return rr.ReadPackedInt32(); });
             EXPECT_EQ(a, (std::optional<std::vector<int32_t>>(std::vector<int32_t>{-1, 5})));
         }},
        {"byte block none",
         [](NetworkWriter& w) { w.WriteBytesAndSize(std::nullopt); },
         {0x00},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadBytesAndSize(), std::nullopt); }},
        {"byte block of an LE int32 index",
         [](NetworkWriter& w) {
             // Four bytes give the prefix 05, the size plus one, which leaves 0 for no block.
             const uint8_t index[] = {0x01, 0x00, 0x00, 0x00};
             w.WriteBytesAndSize(std::span<const uint8_t>(index));
         },
         {0x05, 0x01, 0x00, 0x00, 0x00},
         [](NetworkReader& r) {
             EXPECT_EQ(r.ReadBytesAndSize(), (Bytes{1, 0, 0, 0}));
         }},
        {"u16 LE",
         [](NetworkWriter& w) { w.WriteUInt16(0xF88F); },
         {0x8F, 0xF8},
         [](NetworkReader& r) { EXPECT_EQ(r.ReadUInt16(), 0xF88F); }},
    };
    return cases;
}

TEST(NetworkCodec, EncodingsMatchTheByteTableAndReadBack) {
    for (const EncodingCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        NetworkWriter writer;
        c.write(writer);
        EXPECT_EQ(writer.ToVector(), c.expected);
        // Reads what the writer produced, not the expected bytes, so the round trip is tested even
        // where the table differs.
        NetworkReader reader(writer.Data());
        c.readBack(reader);
        // A reader that stops early could return the right value and still shift whatever follows
        // it.
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(NetworkCodec, EveryTruncationOfEveryCaseFailsAsEndOfData) {
    for (const EncodingCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Runs from the empty input up to one byte short; the full length is left out because it
        // reads back correctly.
        for (size_t cut = 0; cut < c.expected.size(); ++cut) {
            Bytes part(c.expected.begin(), c.expected.begin() + cut);
            NetworkReader reader(part);
            // readBack uses EXPECT; a throw before it compares anything is the point.
            EXPECT_THROW(c.readBack(reader), NetworkReadError) << "cut at " << cut;
        }
    }
}

TEST(NetworkCodec, AnyNonZeroByteReadsAsTrue) {
    // The writer emits only 1 for true, so these bytes have to be given by hand.
    Bytes bytes = {0x02, 0xFF};
    NetworkReader reader(bytes);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
}

TEST(NetworkCodec, PackedInt32BeyondThirtyTwoBitsOverflows) {
    NetworkWriter writer;
    // Written unsigned, without zigzag: 2^32 is the first value that no longer fits, one above the
    // encoding of the int32 minimum.
    writer.WritePackedUInt64(1ull << 32);
    NetworkReader reader(writer.Data());
    EXPECT_THROW(reader.ReadPackedInt32(), NetworkReadError);
}

TEST(NetworkCodec, StringLimitIs32767BytesBothWays) {
    NetworkWriter writer;
    writer.WriteString(std::string(32767, 'a'));
    // Two prefix bytes and 32767 characters.
    EXPECT_EQ(writer.Size(), 32769u);
    NetworkReader ok(writer.Data());
    EXPECT_EQ(ok.ReadString().size(), 32767u);

    // Uses try instead of EXPECT_THROW because the message is checked too: it must name the
    // refused size.
    try {
        NetworkWriter tooLong;
        tooLong.WriteString(std::string(32768, 'a'));
        FAIL() << "no error";
    } catch (const NetworkWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("32768"), std::string::npos);
    }

    // A received prefix announcing 32768 bytes fails even with the bytes present.
    NetworkWriter forged;
    // The prefix is the length plus one, so 32769 announces 32768 bytes. The writer refuses such a
    // string, hence the raw calls.
    forged.WriteUInt16(32769);
    forged.WriteBytes(Bytes(32768, 'a'));
    NetworkReader reader(forged.Data());
    EXPECT_THROW(reader.ReadOptionalString(), NetworkReadError);
}

TEST(NetworkCodec, CountsAboveTheBytesLeftFailBeforeAllocating) {
    NetworkWriter writer;
    // A billion elements are announced and one byte follows.
    writer.WriteArrayCount(1000000000);
    writer.WriteByte(0);
    NetworkReader reader(writer.Data());
    EXPECT_THROW(reader.ReadArray([](NetworkReader& r) { return r.ReadByte(); }), NetworkReadError);

    NetworkWriter bounded;
    // All three bytes are present, so only the caller's limit of 2 can make this read fail.
    bounded.WriteArrayCount(3);
    bounded.WriteBytes(Bytes{1, 2, 3});
    NetworkReader boundedReader(bounded.Data());
    EXPECT_THROW(boundedReader.ReadArrayCount(2), NetworkReadError);

    NetworkWriter block;
    // Announces a block of almost 4 GiB with nothing after the prefix.
    block.WritePackedUInt64(0xFFFFFFFFull);
    NetworkReader blockReader(block.Data());
    EXPECT_THROW(blockReader.ReadBytesAndSize(), NetworkReadError);
}

TEST(NetworkCodec, AnyNegativeCountReadsAsAbsent) {
    NetworkWriter writer;
    // Minus 7 zigzags to 13, a different byte from the 01 that WriteAbsentArray writes, yet it
    // must read the same.
    writer.WriteArrayCount(-7);
    NetworkReader reader(writer.Data());
    EXPECT_EQ(reader.ReadArrayCount(), std::nullopt);
}

TEST(NetworkCodec, BoundedFuzzOfTheReaderOnlyThrowsReadErrors) {
    // A fixed seed makes each run identical, so a failure can be repeated.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte, as the low bits of such a generator repeat after short periods.
        return static_cast<uint8_t>(state >> 24);
    };
    for (int round = 0; round < 5000; ++round) {
        // Lengths run from 0 to 23, short enough that many reads hit the end of the data.
        Bytes bytes(next() % 24);
        for (uint8_t& b : bytes) b = next();
        NetworkReader reader(bytes);
        // Only NetworkReadError is swallowed; any other exception leaves the test and fails it.
        try {
            // Ends because each read below either consumes at least one byte or throws.
            while (!reader.AtEnd()) {
                switch (next() % 6) {
                    case 0: reader.ReadPackedInt32(); break;
                    case 1: reader.ReadPackedInt64(); break;
                    case 2: reader.ReadOptionalString(); break;
                    case 3: reader.ReadArray([](NetworkReader& r) { return r.ReadString(); }); break;
                    case 4: reader.ReadBytesAndSize(); break;
                    default: reader.ReadDouble(); break;
                }
            }
        } catch (const NetworkReadError&) {}
        // Holds after a throw as well: a failed read must not leave the position beyond the data.
        EXPECT_LE(reader.Position(), bytes.size());
    }
}

}  // namespace
}  // namespace engine::net
