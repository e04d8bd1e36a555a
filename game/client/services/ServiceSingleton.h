#pragma once

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

// Scene singletons of the presentation that lower modules call into: found
// by type when needed; a missing one is logged once per process and the
// caller does nothing.
struct ServiceSingleton {
    template <class T>
    static T* Find(engine::Scene& scene, const char* missingText) {
        if (T* found = scene.FindObjectOfType<T>()) return found;
        static bool logged = false;
        if (!logged) {
            logged = true;
            engine::Log::Warning(missingText);
        }
        return nullptr;
    }
};
