#pragma once

#include <string>

// A discovered travel destination of a player, by its marker name.
struct VOK_TravelrouteClass {
    std::string name;

    VOK_TravelrouteClass() = default;
    explicit VOK_TravelrouteClass(std::string name) : name(std::move(name)) {}

    bool operator==(const VOK_TravelrouteClass& other) const = default;
};
