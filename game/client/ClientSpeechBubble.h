#pragma once

#include "engine/core/Handle.h"
#include "game/client/services/SpeechBubbleController.h"

namespace engine {
class FieldTable;
class GameObject;
}  // namespace engine
namespace engine::render {
class SpriteRenderer;
class TextLabel;
}  // namespace engine::render

// The balloon above an actor: the text is wrapped by glyph width to a fixed
// width, the balloon sized to it, and hidden after two seconds. Texts are
// shown literally: a player's colour tags stay text.
class ClientSpeechBubble : public SpeechBubbleController {
public:
    static constexpr int SPEECH_BUBBLE_MAX_WIDTH = 255;
    static constexpr int SPEECH_BUBBLE_LINE_SPACING = 35;
    static constexpr int SPEECH_BUBBLE_WIDTH_PADDING = 25;
    static constexpr int SPEECH_BUBBLE_HEIGHT_PADDING = 25;
    static constexpr float SPEECH_BUBBLE_SHOW_TIME = 2.0f;

    engine::Handle<engine::GameObject> SpeechBubbleTransform;
    engine::Handle<engine::render::SpriteRenderer> BG;
    engine::Handle<engine::render::TextLabel> Message;

    static void DeclareFields(engine::FieldTable& fields);

    void ShowSpeechBubble(const std::string& message, Entity* entity) override;
    void HideSpeechBubble() override;
    void OnUpdate() override;
    bool IsShown() const { return _isShow; }

private:
    bool _isShow = false;
    float _checkTime = 0.0f;
};
