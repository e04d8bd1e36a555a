#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A party as it is synchronised to each online member; members[0] is the master.
struct Party {
    int32_t partyId = 0;                              // 0: no party
    std::optional<std::vector<std::string>> members;  // absent in the empty record
    bool shareExperience = false;
    bool shareGold = false;
    bool shareItem = false;

    static const Party Empty;
    static constexpr int32_t Capacity = 8;
    static constexpr float BonusExperiencePerMember = 0.05f;

    Party() = default;
    // A two-member party with every share switch on.
    Party(int32_t partyId, std::string master, std::string firstMember);

    // The first member's name, "" without members.
    std::string master() const;
    bool Contains(const std::string& memberName) const;
    bool IsFull() const;

    bool operator==(const Party& other) const = default;
};
