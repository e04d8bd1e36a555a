#pragma once

#include <utility>

// A shared result box: put in a hook dispatch's argument list (by pointer) so
// that every hook can read and overwrite one answer the caller reads back.
template <typename T>
class MutableWrapper {
public:
    explicit MutableWrapper(T value) : Value(std::move(value)) {}

    T Value;
};
