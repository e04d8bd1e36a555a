/*
 * Queues system messages and turns them into popups one by one. _isCreatePopup is the gate: Start
 * opens it, making a popup closes it, and EndPopupMessageSizeUpAnimation opens it again and tries
 * the next message. Messages that come before Start only wait.
 */
#include "game/client/ClientSystemMessage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "game/client/SystemMessagePopup.h"

void ClientSystemMessage::Start() {
    _isCreatePopup = true;
    ShowMessagePopup();
}

void ClientSystemMessage::CreateMessagePopup(const std::string& message, engine::render::Color fontColor) {
    // Tested before the push: with 11 waiting, one is dropped and the new one makes 11 again.
    if (_waitMessagePopupInfoList.size() > MESSAGE_POPUP_MAX_SIZE) _waitMessagePopupInfoList.pop_front();
    _waitMessagePopupInfoList.push_back({message, fontColor});
    ShowMessagePopup();
}

void ClientSystemMessage::ShowMessagePopup() {
    if (!_isCreatePopup || _waitMessagePopupInfoList.empty()) return;
    engine::GameObject& made = engine::ui::UiBuilder::Element(GetGameObject(), "SystemMessagePopup", {}, {800, 40});
    engine::ui::Label& label = engine::ui::UiBuilder::CreateLabel(made, "Text", "", {}, {800, 40}, 28);
    label.SetAlignment(engine::render::TextAnchor::MiddleCenter);
    auto& popup = made.AddComponent<SystemMessagePopup>();
    popup.manager = this;
    // This refers into the queue, so the popup has to get its message before pop_front ends the
    // entry.
    const SyetemMessagePopupInfo& oldest = _waitMessagePopupInfoList.front();
    popup.ShowMessage(oldest.Message, oldest.FontColor);
    _waitMessagePopupInfoList.pop_front();
    _showMessagePopupList.emplace_back(&popup);
    _isCreatePopup = false;
    // The newest popup is left out: with three in the list, the older two get 0 and 1.
    for (size_t i = 0; i + 1 < _showMessagePopupList.size(); ++i)
        if (SystemMessagePopup* shown = _showMessagePopupList[i].Get()) shown->SetFastMove(static_cast<int>(i));
}

void ClientSystemMessage::EndPopupMessageSizeUpAnimation() {
    _isCreatePopup = true;
    ShowMessagePopup();
}

void ClientSystemMessage::DestoryPopupMessage() {
    // The front handle is the one removed, so popups have to end in the order they were shown.
    if (!_showMessagePopupList.empty()) _showMessagePopupList.pop_front();
    ShowMessagePopup();
}

std::vector<SystemMessagePopup*> ClientSystemMessage::Shown() const {
    std::vector<SystemMessagePopup*> shown;
    for (const auto& popup : _showMessagePopupList)
        if (SystemMessagePopup* p = popup.Get()) shown.push_back(p);
    return shown;
}
