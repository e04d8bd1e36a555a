#pragma once

// The add-on definition classes that content assets may name as their "type".
struct AddonContentTypes {
    static void RegisterAll();
};
