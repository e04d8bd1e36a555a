#pragma once

// The skill types of the actors that content assets may name as their "type",
// and the effect components their templates may hold.
struct ActorContentTypes {
    static void RegisterAll();
};
