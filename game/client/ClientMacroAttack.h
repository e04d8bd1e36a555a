#pragma once

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "game/client/services/UIPlayerMacroAttack.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

// The anti-macro challenge: numbered buttons in random order and places,
// pressed in ascending order within the time limit; a wrong press reshuffles
// them; when the time runs out the client quits. The top-row 0 key asks the
// server to put the local player to the test.
class ClientMacroAttack : public UIPlayerMacroAttack {
public:
    struct MacroAttackButtonInfo {
        int _randomIndex = 0;
        engine::Handle<engine::ui::Button> button;
        engine::Handle<engine::ui::Label> _buttonText;
        bool _isLastButton = false;
    };

    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::ui::Label> targetText;
    engine::Handle<engine::ui::Label> timeText;
    engine::Handle<engine::GameObject> adsObject;
    std::vector<MacroAttackButtonInfo> MacroAttackButtonInfos;
    std::string _defaultMessage = " 을 선택하세요.";
    float _endTime = 120.0f;
    engine::Vector2 _randomRange{50.0f, 150.0f};

    // The panel's widgets under its object: "Panel" with "Target", "Time",
    // "Ads" and the number buttons "Number1" ... "Number<count>".
    void Build(int count);

    void StartMacroAttack() override;
    void EndMacroAttack();
    void SetMacroButtons();
    void DisplayAds(bool show);
    void OnClickAds();

    bool IsRunning() const { return _isMacroAttack; }
    int CurrentIndex() const { return _currentIndex; }
    float TimeLeft() const { return _delayTime; }

protected:
    void Tick() override;

private:
    void OnClickNumber(size_t button, int expected);

    int _currentIndex = 0;
    bool _isMacroAttack = false;
    float _delayTime = 0.0f;
};
