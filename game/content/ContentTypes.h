#pragma once

// The definition classes that content assets may name as their "type".
struct ContentTypes {
    static void RegisterAll();
};
