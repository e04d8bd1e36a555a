#pragma once

#include <stdexcept>
#include <string>

namespace engine::net {

// A received message that cannot be decoded: past the end, overflow, an oversized
// string or count, an index out of range. The connection that sent it is dropped.
class NetworkReadError : public std::runtime_error {
public:
    explicit NetworkReadError(const std::string& what) : std::runtime_error(what) {}
};

// Something that must never go on the wire (a string over the limit).
// A synchronised list's changes that broke part-way: some were applied, so the
// copy no longer matches the server's and cannot be repaired by later deltas.
class SyncListBrokenError : public NetworkReadError {
public:
    using NetworkReadError::NetworkReadError;
};

class NetworkWriteError : public std::runtime_error {
public:
    explicit NetworkWriteError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine::net
