/*
 * Fits the reference layout to the screen and registers the canvas with its scene's UI system
 * while enabled. SetScreenSize derives scale and viewport and writes them to the root transform,
 * so OnCreate first makes sure that transform exists.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine::ui {

void Canvas::DeclareFields(FieldTable& f) { f.Field("sortingOrder", &Canvas::sortingOrder); }

void Canvas::OnCreate() {
    if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
    SetScreenSize(static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight));
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Of(GetGameObject().GetScene())) ui->Register(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Of(GetGameObject().GetScene())) ui->Unregister(*this);
}

RectTransform& Canvas::Root() const { return *GetGameObject().GetComponent<RectTransform>(); }

void Canvas::SetScreenSize(int width, int height) {
    if (width == screenWidth && height == screenHeight) return;
    screenWidth = width;
    screenHeight = height;
    float w = static_cast<float>(std::max(width, 1));
    // At least 1 pixel, so an empty window does not give a scale of 0.
    float h = static_cast<float>(std::max(height, 1));
    // The tighter axis decides. For 1920 x 1200 the ratios are 1.5 and 1.667, so the scale is 1.5
    // and the viewport is 1920 x 1080, starting 60 pixels up.
    scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    float vw = kReferenceWidth * scale, vh = kReferenceHeight * scale;
    viewport = {(w - vw) * 0.5f, (h - vh) * 0.5f, vw, vh};

    RectTransform& root = Root();
    root.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root.SetPivot({0.5f, 0.5f});
    root.SetSizeDelta({kReferenceWidth, kReferenceHeight});
    root.SetAnchoredPosition(viewport.Center());
    GetTransform().SetLocalScale({scale, scale, 1.0f});
}

}  // namespace engine::ui
