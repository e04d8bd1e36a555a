#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "game/client/services/UISystemMessage.h"

class SystemMessagePopup;

// The floating system messages: waiting messages enter one at a time, each
// once the previous one has grown in; at most eleven wait, the oldest
// dropped first.
class ClientSystemMessage : public UISystemMessage {
public:
    static constexpr size_t MESSAGE_POPUP_MAX_SIZE = 10;

    struct SyetemMessagePopupInfo {
        std::string Message;
        engine::render::Color FontColor;
    };

    void CreateMessagePopup(const std::string& message, engine::render::Color fontColor) override;
    void EndPopupMessageSizeUpAnimation();
    void DestoryPopupMessage();

    const std::deque<SyetemMessagePopupInfo>& Waiting() const { return _waitMessagePopupInfoList; }
    std::vector<SystemMessagePopup*> Shown() const;

protected:
    void Start() override;

private:
    void ShowMessagePopup();

    std::deque<SyetemMessagePopupInfo> _waitMessagePopupInfoList;
    std::deque<engine::Handle<SystemMessagePopup>> _showMessagePopupList;
    bool _isCreatePopup = false;
};
