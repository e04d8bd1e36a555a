#pragma once

#include <cstdint>

namespace engine::net {

class NetworkIdentity;

// The spawned objects of one side (the server's, or one client's), by network id.
class NetworkIdentityLookup {
public:
    virtual ~NetworkIdentityLookup() = default;
    virtual NetworkIdentity* FindSpawned(uint32_t netId) const = 0;
};

}  // namespace engine::net
