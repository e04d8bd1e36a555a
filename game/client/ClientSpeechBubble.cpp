/*
 * Wraps a message by glyph width, sizes the balloon to its lines and shows it until a timer runs
 * out. Showing a new message restarts the timer, and OnUpdate hides the balloon once the time is
 * passed. Label, background and root may each be unset; the rest is still updated.
 */
#include "game/client/ClientSpeechBubble.h"

#include <algorithm>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Utf8.h"

void ClientSpeechBubble::DeclareFields(engine::FieldTable& fields) {
    fields.Field("SpeechBubbleTransform", &ClientSpeechBubble::SpeechBubbleTransform);
    fields.Field("BG", &ClientSpeechBubble::BG);
    fields.Field("Message", &ClientSpeechBubble::Message);
}

void ClientSpeechBubble::ShowSpeechBubble(const std::string& message, Entity*) {
    engine::render::TextLabel* text = Message.Get();
    int width = 0;
    int height = SPEECH_BUBBLE_LINE_SPACING + 2 * SPEECH_BUBBLE_HEIGHT_PADDING;
    int line = 0;
    std::string working = message;
    size_t inserted = 0;
    // i counts characters; wraps are inserted at the character's byte offset.
    size_t i = 0;
    for (size_t pos = 0; pos < message.size(); ++i) {
        size_t start = pos;
        char32_t c = engine::render::NextCodepoint(message, pos);
        if (c == U'\n') {
            height += SPEECH_BUBBLE_LINE_SPACING;
            line = 0;
            continue;
        }
        int g = text ? static_cast<int>(text->GlyphAdvance(c)) : 10;
        // At 10 a glyph, 25 characters take 250 and the 26th would make 260, over 255, so it
        // starts a new line.
        if (line + g > SPEECH_BUBBLE_MAX_WIDTH) {
            if (i > inserted) {
                // start is an offset in the unchanged message; each break already put into the
                // copy shifts it by one byte.
                working.insert(start + inserted, 1, '\n');
                ++inserted;
            }
            height += SPEECH_BUBBLE_LINE_SPACING;
            line = 0;
        }
        line += g;
        // Any character but a line break makes the balloon at least 255 + 50 = 305 wide, however
        // short the text; an empty message leaves 0.
        width = std::max(SPEECH_BUBBLE_MAX_WIDTH + 2 * SPEECH_BUBBLE_WIDTH_PADDING, line);
    }
    if (text) {
        text->style.richText = false;
        text->text = working;
    }
    if (engine::render::SpriteRenderer* bg = BG.Get()) bg->size = {width * 0.01f, height * 0.01f};
    engine::GameObject* root = SpeechBubbleTransform.Get();
    if (!root) root = &GetGameObject();
    // Raised by half the height: one line is 35 + 50 = 85 high, which gives 0.425.
    root->GetTransform().SetLocalPosition({0.0f, height * 0.5f * 0.01f, 0.0f});
    if (root != &GetGameObject()) root->SetActive(true);
    _checkTime = 0.0f;
    _isShow = true;
}

void ClientSpeechBubble::HideSpeechBubble() {
    if (engine::GameObject* root = SpeechBubbleTransform.Get(); root && root != &GetGameObject())
        root->SetActive(false);
    _isShow = false;
}

void ClientSpeechBubble::OnUpdate() {
    if (!_isShow) return;
    _checkTime += GetTime().DeltaTime();
    if (_checkTime > SPEECH_BUBBLE_SHOW_TIME) HideSpeechBubble();
}
