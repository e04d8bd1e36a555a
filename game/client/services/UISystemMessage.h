/*
 * Lets callers reach the scene's message display by type and hand it a coloured text; Instance
 * returns null when there is none, so check it first.
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "game/client/services/ServiceSingleton.h"

// The floating system messages of the client.
class UISystemMessage : public engine::Component {
public:
    static UISystemMessage* Instance(engine::Scene& scene) {
        return ServiceSingleton::Find<UISystemMessage>(scene, "UISystemMessage is Null");
    }
    virtual void CreateMessagePopup(const std::string& message, engine::render::Color fontColor) = 0;
};
