#pragma once

#include <stdexcept>
#include <string>

// A record names a definition that is not loaded.
class KeyNotFoundError : public std::out_of_range {
public:
    explicit KeyNotFoundError(const std::string& message) : std::out_of_range(message) {}
};

// A definition was found but is not of the kind the record needs.
class InvalidCastError : public std::logic_error {
public:
    explicit InvalidCastError(const std::string& message) : std::logic_error(message) {}
};
