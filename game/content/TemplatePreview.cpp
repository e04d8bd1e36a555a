/*
 * Builds an object for a template on first request and returns that same object afterwards, looked
 * up by the template's address. The objects hang under one deactivated holder in a private scene.
 */
#include "game/content/TemplatePreview.h"

#include <map>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace {

struct Previews {
    // Declared before scene, which is constructed with it, so it is built first and destroyed
    // last.
    engine::ManualClock clock;
    engine::Scene scene{clock, "TemplatePreview"};
    engine::GameObject* holder = nullptr;
    std::map<const engine::Template*, engine::GameObject*> built;

    Previews() {
        holder = &scene.CreateObject("Previews");
        holder->SetActive(false);
    }
};

Previews& previews() {
    static Previews instance;
    return instance;
}

}  // namespace

const engine::GameObject& TemplatePreview::Of(const engine::Template& source) {
    Previews& p = previews();
    auto it = p.built.find(&source);
    if (it != p.built.end()) return *it->second;
    engine::GameObject& object = p.scene.Instantiate(source, p.holder);
    p.built.emplace(&source, &object);
    return object;
}
