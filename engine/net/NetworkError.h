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
class NetworkWriteError : public std::runtime_error {
public:
    explicit NetworkWriteError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine::net
