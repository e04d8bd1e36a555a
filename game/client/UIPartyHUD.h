#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class Button;
}

// The HUD's party panel: a member's button makes that member the local
// player's target when this client sees the member.
class UIPartyHUD : public engine::Component {
public:
    // One button per member slot, in the party's member order.
    std::vector<engine::Handle<engine::ui::Button>> memberButtons;

    // "Member1" ... "Member<count>" under the component's object.
    void Build(int count);

protected:
    void Tick() override;

private:
    void OnClickMember(const std::string& member);
};
