#pragma once

// A source of uniform random numbers for the weighted randomizer.
class IRandomizationProvider {
public:
    virtual ~IRandomizationProvider() = default;
    virtual double NextRandomValue() = 0;
};
