/*
 * Turns an account's access value and ban time into a ban decision, a staff decision or a login
 * answer.
 */
#include "game/login/AccountAccess.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;

bool IsTimedBan(int32_t access) { return access >= 1 && access <= AccountAccess::kMaxBanDays; }
int64_t BanEnd(int32_t access, int64_t banTime) { return banTime + access * kSecondsPerDay; }
}  // namespace

bool AccountAccess::IsBanned(int32_t access, int64_t banTime, int64_t now) {
    if (access == kBannedIndefinitely) return true;
    return IsTimedBan(access) && now < BanEnd(access, banTime);
}

bool AccountAccess::IsStaff(int32_t access) { return access >= kStaff && access <= kMax; }

int32_t AccountAccess::LoginResult(int32_t access, int64_t banTime, int64_t now) {
    if (access == kBannedIndefinitely) return 100;
    if (!IsBanned(access, banTime, now)) return 0;
    // With 172799 seconds left, adding 86399 before the division gives 2 days; reaching this line
    // means at least one second is left.
    const int64_t left = BanEnd(access, banTime) - now;
    return static_cast<int32_t>((left + kSecondsPerDay - 1) / kSecondsPerDay);
}
