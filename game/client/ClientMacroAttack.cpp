/*
 * Runs a timed number-pressing challenge. Build makes the widgets and leaves the panel hidden;
 * StartMacroAttack resets the clock and the index, shuffles the numbers and shows the panel; while
 * it runs, Tick counts down, refreshes the texts and rebinds the buttons each frame. A press goes
 * to OnClickNumber, which either advances the index or starts the sequence again, and the highest
 * number ends the challenge. Build has to run first, because the shuffle works on the buttons it
 * stored.
 */
#include "game/client/ClientMacroAttack.h"

#include <cmath>
#include <cstdio>
#include <numeric>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/Player.h"
#include "game/client/services/UISystemMessage.h"

using engine::ui::UiBuilder;

void ClientMacroAttack::Build(int count) {
    engine::GameObject& root = UiBuilder::Element(GetGameObject(), "Panel", {}, {500, 500});
    panel = &root;
    targetText = &UiBuilder::CreateLabel(root, "Target", "", {0, 220}, {400, 40});
    timeText = &UiBuilder::CreateLabel(root, "Time", "", {0, 180}, {400, 40});
    engine::ui::Button& ads = UiBuilder::CreateButton(root, "Ads", "", {0, -220}, {200, 50});
    adsObject = &ads.GetGameObject();
    ads.onClick.SetListener([this] { OnClickAds(); });
    MacroAttackButtonInfos.clear();
    for (int i = 0; i < count; ++i) {
        // All buttons start at the same spot; SetMacroButtons spreads them when a challenge
        // starts.
        engine::ui::Button& button = UiBuilder::CreateButton(root, "Number" + std::to_string(i + 1), "", {}, {60, 60});
        MacroAttackButtonInfo info;
        info.button = &button;
        info._buttonText = button.GetGameObject().GetComponentInChildren<engine::ui::Label>(true);
        MacroAttackButtonInfos.push_back(info);
    }
    root.SetActive(false);
}

void ClientMacroAttack::StartMacroAttack() {
    _isMacroAttack = true;
    _delayTime = _endTime;
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
    _currentIndex = 0;
    SetMacroButtons();
    DisplayAds(false);
}

void ClientMacroAttack::EndMacroAttack() {
    _isMacroAttack = false;
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}

void ClientMacroAttack::SetMacroButtons() {
    int n = static_cast<int>(MacroAttackButtonInfos.size());
    std::vector<int> values(n);
    std::iota(values.begin(), values.end(), 0);
    // Range must leave out n here, as its result indexes values. Swapping keeps the list a
    // permutation, so each number from 0 to n - 1 appears once.
    for (int i = 0; i < n; ++i) std::swap(values[i], values[engine::Random::Range(0, n)]);
    for (int i = 0; i < n; ++i) {
        MacroAttackButtonInfo& info = MacroAttackButtonInfos[i];
        info._randomIndex = values[i];
        // With ten buttons the value 9 is shown as "10" and marks the button that finishes the
        // sequence.
        info._isLastButton = values[i] + 1 == n;
        if (engine::ui::Label* label = info._buttonText.Get()) label->SetText(std::to_string(values[i] + 1));
        if (engine::ui::Button* button = info.button.Get()) {
            // With the default range, x falls between -50 and 50 and y between -150 and 150.
            float x = engine::Random::Range(-_randomRange.x, _randomRange.x);
            float y = engine::Random::Range(-_randomRange.y, _randomRange.y);
            engine::GameObject& object = button->GetGameObject();
            if (auto* rect = object.GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({x, y});
            // Correct presses hid their buttons, so a reshuffle has to show them again.
            object.SetActive(true);
        }
    }
}

void ClientMacroAttack::DisplayAds(bool show) {
    if (engine::GameObject* ads = adsObject.Get()) ads->SetActive(show);
}

void ClientMacroAttack::OnClickAds() {
    // No advertising service runs on this client, so the placement is never ready.
    if (UISystemMessage* messages = UISystemMessage::Instance(GetScene()))
        messages->CreateMessagePopup("광고가 준비되지 않았습니다.", engine::render::Color::White());
}

void ClientMacroAttack::Tick() {
    // Handled before the _isMacroAttack check, so the key works with no challenge in progress.
    if (engine::ui::UiSystem* ui = engine::ui::UiSystem::Of(GetScene()); ui && ui->Input().GetKeyDown(SDLK_0)) {
        if (Player* local = ActorWorld::Of(GetScene()).localPlayer) local->CmdMacroAttackSend(&local->Identity());
    }
    if (!_isMacroAttack) return;
    _delayTime -= GetTime().DeltaTime();
    if (_delayTime < 0.0f) {
        engine::Application::RequestQuit();
        return;
    }
    engine::GameObject* ads = adsObject.Get();
    // With the default 120 seconds, the button appears once less than 115 remain.
    if (ads && !ads->ActiveSelf() && _delayTime < _endTime - 5.0f) DisplayAds(true);
    if (engine::ui::Label* time = timeText.Get()) {
        char seconds[8];
        // 119.5 seconds left floors to 119, giving 59 here and 1 minute below: "1 : 59".
        std::snprintf(seconds, sizeof seconds, "%02d", static_cast<int>(std::floor(_delayTime)) % 60);
        time->SetText("남은 시간  " + std::to_string(static_cast<int>(std::floor(_delayTime / 60.0f))) + " : " +
                      seconds);
    }
    if (engine::ui::Label* target = targetText.Get())
        target->SetText(std::to_string(_currentIndex + 1) + _defaultMessage);
    for (size_t i = 0; i < MacroAttackButtonInfos.size(); ++i) {
        if (engine::ui::Button* button = MacroAttackButtonInfos[i].button.Get()) {
            // The index is captured by value and the listener set again every frame, so a press is
            // judged against the number the target text last showed.
            int expected = _currentIndex;
            button->onClick.SetListener([this, i, expected] { OnClickNumber(i, expected); });
        }
    }
}

void ClientMacroAttack::OnClickNumber(size_t button, int expected) {
    MacroAttackButtonInfo& info = MacroAttackButtonInfos[button];
    if (info._randomIndex != expected) {
        // A wrong press costs the progress but not the time: _delayTime keeps running.
        _currentIndex = 0;
        SetMacroButtons();
        return;
    }
    ++_currentIndex;
    if (engine::ui::Button* b = info.button.Get()) b->GetGameObject().SetActive(false);
    if (info._isLastButton) EndMacroAttack();
}
