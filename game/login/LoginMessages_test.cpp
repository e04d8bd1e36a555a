/*
 * Pins the exact bytes of the login messages and checks that damaged input is refused. A table
 * pairs each message with its expected bytes and two closures, one writing it and one reading it
 * back, so a single loop can treat different message types alike. Further tests feed in counts and
 * lengths larger than the data, the four-byte player index, and the logout warning text. A failure
 * in the byte table means that the wire format has changed, so older clients and servers would no
 * longer understand each other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/net/NetworkError.h"
#include "engine/net/NetworkMessage.h"
#include "game/content/RecordCodec.h"
#include "game/login/LoginMessages.h"
#include "game/login/logoutTools.h"

namespace {

using Bytes = std::vector<uint8_t>;
using engine::net::NetworkReader;
using engine::net::NetworkWriter;

// Goes through WriteMessage, so the result starts with the two-byte kind and then holds the
// payload.
template <class M>
Bytes Written(const M& message) {
    NetworkWriter w;
    engine::net::WriteMessage(w, message);
    return Bytes(w.Data().begin(), w.Data().end());
}

// The bytes of one empty item slot, as the record codec writes it.
Bytes EmptySlot() {
    // Asking the codec for these bytes keeps the slot's own layout out of the table below, so a
    // change there does not break this test.
    NetworkWriter w;
    RecordCodec::Write(w, ItemSlot());
    return Bytes(w.Data().begin(), w.Data().end());
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct MessageCase {
    const char* name;
    Bytes expected;
    std::function<Bytes()> write;
    // Reads the payload after the kind; throws when it does not fit.
    std::function<void(NetworkReader&)> readBack;
};

// Hides the message type M behind the two closures. Each keeps its own copy of the message, so the
// case can outlive the argument.
template <class M>
MessageCase Case(const char* name, M message, Bytes expected) {
    return {name, std::move(expected), [message] { return Written(message); },
            [message](NetworkReader& r) {
                EXPECT_EQ(r.ReadUInt16(), engine::net::MessageKindOf<M>());
                M read;
                read.Deserialize(r);
                // Writing the read message again and comparing bytes checks every field sent
                // without needing an equality operator on the message types.
                Bytes again = Written(read);
                EXPECT_EQ(again, Written(message));
            }};
}

TEST(LoginMessages, EachMessageHasItsBytesAndEveryTruncationIsRefused) {
    const CharacterPreview hero{"Hero", "Warrior", 5, std::vector<ItemSlot>{ItemSlot()}};
    // After the kind, low byte first, a string has a 16-bit length plus one: "AB" is 03 00 'A'
    // 'B'. Packed integers and counts appear doubled here: level 5 is 0A, class index 1 is 02,
    // delete index 3 is 06, and one character or one slot is 02.
    const std::vector<MessageCase> cases = {
        Case("login", LoginMsg{"AB", "1.0"}, {0x8F, 0xF8, 0x03, 0x00, 'A', 'B', 0x04, 0x00, '1', '.', '0'}),
        Case("one character, its empty slot kept", CharactersAvailableMsg{std::vector<CharacterPreview>{hero}},
             Concat({0x79, 0xE4, 0x02, 0x05, 0x00, 'H', 'e', 'r', 'o',  0x08,
                     0x00, 'W',  'a',  'r',  'r',  'i', 'o', 'r', 0x0A, 0x02},
                    EmptySlot())),
        Case("no characters", CharactersAvailableMsg{std::vector<CharacterPreview>{}}, {0x79, 0xE4, 0x00}),
        Case("create", CharacterCreateMsg{"Bob", 1}, {0x33, 0x84, 0x04, 0x00, 'B', 'o', 'b', 0x02}),
        Case("delete", CharacterDeleteMsg{3}, {0x24, 0xAD, 0x06}),
        Case("error", ErrorMsg{"x", true}, {0x90, 0x1D, 0x02, 0x00, 'x', 0x01}),
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), c.expected);
        NetworkReader whole{std::span<const uint8_t>(c.expected)};
        c.readBack(whole);
        // Nothing may be left over, or the reader and writer disagree about the length.
        EXPECT_EQ(whole.Remaining(), 0u);
        // Starts at 2 so that the kind is whole and its check passes; the throw must then come
        // from the payload. Every shorter cut, up to one byte short of the full message, is tried.
        for (size_t n = 2; n < c.expected.size(); ++n) {
            Bytes cut(c.expected.begin(), c.expected.begin() + static_cast<std::ptrdiff_t>(n));
            NetworkReader r{std::span<const uint8_t>(cut)};
            EXPECT_THROW(c.readBack(r), engine::net::NetworkReadError) << n << " bytes";
        }
    }
}

TEST(LoginMessages, ACountOrAStringLargerThanTheBytesLeftIsRefused) {
    // These start at the payload, without a kind. C8 is 200, the doubled form of 100. In the
    // second, 02 announces one character and FF FF a name of 0xFFFE bytes, with only two
    // following.
    const std::vector<std::pair<const char*, Bytes>> broken = {
        {"a list of 100 characters in 3 bytes", {0xC8, 0x00, 0x00}},
        {"a name of 0xFFFE bytes in 2", {0x02, 0xFF, 0xFF, 'a', 'b'}},
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        NetworkReader r{std::span<const uint8_t>(bytes)};
        CharactersAvailableMsg m;
        EXPECT_THROW(m.Deserialize(r), engine::net::NetworkReadError);
    }
    // The same oversized length in a plain string field, with one byte behind it.
    const Bytes longAccount = {0xFF, 0xFF, 'a'};
    NetworkReader r{std::span<const uint8_t>(longAccount)};
    LoginMsg login;
    EXPECT_THROW(login.Deserialize(r), engine::net::NetworkReadError);
}

TEST(LoginMessages, TheAddPlayerIndexIsExactlyFourLittleEndianBytes) {
    using Extra = std::optional<std::vector<uint8_t>>;
    // Three bytes, five bytes and an absent array all give no index; four FF bytes are a valid -1,
    // so the sign survives.
    const std::vector<std::pair<Extra, std::optional<int32_t>>> cases = {
        {Extra{{0x01, 0x00, 0x00, 0x00}}, 1},
        {Extra{{0xFF, 0xFF, 0xFF, 0xFF}}, -1},
        {Extra{{0x01, 0x00, 0x00}}, std::nullopt},
        {Extra{{0x01, 0x00, 0x00, 0x00, 0x00}}, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [extra, index] : cases) EXPECT_EQ(AddPlayerIndex::From(extra), index);
    EXPECT_EQ(AddPlayerIndex::Bytes(1), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00}));
}

// A part that is zero is left out: 30 has no minutes and 240 no seconds. The space after "minutes"
// stays even when nothing follows it.
TEST(LogoutTools, TheWarningTimeIsWholeMinutesThenWholeSeconds) {
    EXPECT_EQ(logoutTools::WarnTimeText(90), "1 minutes 30 seconds");
    EXPECT_EQ(logoutTools::WarnTimeText(60), "1 minutes ");
    EXPECT_EQ(logoutTools::WarnTimeText(30), "30 seconds");
    EXPECT_EQ(logoutTools::WarnTimeText(240), "4 minutes ");
}

}  // namespace
