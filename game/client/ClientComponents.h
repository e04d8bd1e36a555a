#pragma once

namespace engine {
class ComponentRegistry;
}

// Makes the client's presentation components nameable in templates under the
// names of the services they provide ("DamageEffectController",
// "SpeechBubbleController", "AutoSelectTarget", ...). A client calls it once
// at start-up, before loading any template; a dedicated server does not.
void RegisterClientComponents(engine::ComponentRegistry& registry);
