#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/SyncListInt.h"

namespace engine::net {
namespace {

// Two class levels of one component, as the actors have them: the base owns
// bits 0 and 1, the derived level bit 15. Each level writes, in a delta, the
// whole shared mask and then its own dirty fields.
class BaseLevel : public NetworkBehaviour {
public:
    static constexpr uint64_t HealthBit = 1ull << 0;
    static constexpr uint64_t ManaBit = 1ull << 1;
    SyncListInt items;
    int32_t health = 0, mana = 0;
    BaseLevel() { RegisterSyncObject(items); }
    void SetHealth(int32_t v) { SetSyncVar(health, v, HealthBit); }
    void SetMana(int32_t v) { SetSyncVar(mana, v, ManaBit); }

protected:
    bool OnSerialize(NetworkWriter& w, bool initial) override {
        if (initial) {
            w.WritePackedInt32(health);
            w.WritePackedInt32(mana);
            return true;
        }
        WriteDirtyBits(w);
        if (IsDirtyBit(HealthBit)) w.WritePackedInt32(health);
        if (IsDirtyBit(ManaBit)) w.WritePackedInt32(mana);
        return IsDirtyBit(HealthBit | ManaBit);
    }
    void OnDeserialize(NetworkReader& r, bool initial) override {
        uint64_t mask = initial ? ~0ull : ReadDirtyBits(r);
        if (mask & HealthBit) health = r.ReadPackedInt32();
        if (mask & ManaBit) mana = r.ReadPackedInt32();
    }
};

class DerivedLevel : public BaseLevel {
public:
    static constexpr uint64_t GoldBit = 1ull << 15;
    int32_t gold = 0;
    void SetGold(int32_t v) { SetSyncVar(gold, v, GoldBit); }

protected:
    bool OnSerialize(NetworkWriter& w, bool initial) override {
        bool wrote = BaseLevel::OnSerialize(w, initial);
        if (initial) {
            w.WritePackedInt32(gold);
            return true;
        }
        WriteDirtyBits(w);
        if (IsDirtyBit(GoldBit)) w.WritePackedInt32(gold);
        return IsDirtyBit(GoldBit) || wrote;
    }
    void OnDeserialize(NetworkReader& r, bool initial) override {
        BaseLevel::OnDeserialize(r, initial);
        uint64_t mask = initial ? ~0ull : ReadDirtyBits(r);
        if (mask & GoldBit) gold = r.ReadPackedInt32();
    }
};

using Bytes = std::vector<uint8_t>;

Bytes Delta(DerivedLevel& component) {
    NetworkWriter w;
    component.Serialize(w, false);
    return w.ToVector();
}

TEST(NetworkBehaviour, OneMaskIsSharedByEveryClassLevelOfAComponent) {
    ManualClock clock;
    Scene scene(clock);
    GameObject& server = scene.CreateObject("server");
    server.AddComponent<NetworkIdentity>();
    DerivedLevel& source = server.AddComponent<DerivedLevel>();
    GameObject& client = scene.CreateObject("client");
    client.AddComponent<NetworkIdentity>();
    DerivedLevel& copy = client.AddComponent<DerivedLevel>();

    // Setting an equal value marks nothing; nothing dirty writes "nothing".
    source.SetHealth(0);
    EXPECT_EQ(source.DirtyBits(), 0u);
    NetworkWriter idle;
    EXPECT_FALSE(source.Serialize(idle, false));

    // Only the derived level's field changed: the list's empty change count,
    // then both levels write the whole mask (32768 packs as F9 77 10), and only
    // the derived level a field.
    source.SetGold(7);
    EXPECT_EQ(source.DirtyBits(), DerivedLevel::GoldBit);
    NetworkWriter w;
    EXPECT_TRUE(source.Serialize(w, false));
    EXPECT_EQ(w.ToVector(), (Bytes{0x00, 0xF9, 0x77, 0x10, 0xF9, 0x77, 0x10, 0x0E}));
    NetworkReader r(w.Data());
    copy.Deserialize(r, false);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(copy.gold, 7);

    // A base-level and a derived-level change in one delta.
    source.SetMana(3);
    source.SetGold(8);
    Bytes both = Delta(source);
    EXPECT_EQ(both, (Bytes{0x00, 0xF9, 0x77, 0x12, 0x06, 0xF9, 0x77, 0x12, 0x10}));
    NetworkReader rb(both);
    copy.Deserialize(rb, false);
    EXPECT_EQ(copy.mana, 3);
    EXPECT_EQ(copy.gold, 8);

    // Clearing after sending clears every level's bits and the list's queue.
    source.items.SetRecording(true);
    source.items.Add(5);
    EXPECT_TRUE(source.IsDirty());
    source.ClearDirty();
    EXPECT_EQ(source.DirtyBits(), 0u);
    EXPECT_FALSE(source.IsDirty());
}

}  // namespace
}  // namespace engine::net
