#pragma once

#include <cstdint>

// The one reading of an account's `banned` value, the access scale:
//   0       banned indefinitely
//   1..9    banned for that many days from `banTime`
//   10..49  player (10 for a new account)
//   50..100 staff
class AccountAccess {
public:
    static constexpr int32_t kBannedIndefinitely = 0;
    static constexpr int32_t kMaxBanDays = 9;
    static constexpr int32_t kPlayer = 10;
    static constexpr int32_t kStaff = 50;
    static constexpr int32_t kMax = 100;

    static bool IsBanned(int32_t access, int64_t banTime, int64_t now);
    static bool IsStaff(int32_t access);
    // What a login check answers: 0 may log in, 100 banned indefinitely,
    // N the whole days of a ban still left, rounded up.
    static int32_t LoginResult(int32_t access, int64_t banTime, int64_t now);
};
