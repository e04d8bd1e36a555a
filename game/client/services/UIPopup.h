#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/client/services/ServiceSingleton.h"

// The client's single message popup; the network manager shows its errors in it.
class UIPopup : public engine::Component {
public:
    using UIPopupButtonEvent = std::function<void()>;

    static UIPopup* Instance(engine::Scene& scene) { return ServiceSingleton::Find<UIPopup>(scene, "UIPopup is Null"); }
    virtual void Show(const std::string& message, UIPopupButtonEvent buttonEvent) = 0;
};
