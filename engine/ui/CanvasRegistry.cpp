/*
 * Keeps canvases and scroll views in creation order and hands out a copy of the canvases sorted
 * for drawing. Insert places an item by MadeBefore, so a component enabled again returns to its
 * old place instead of the end.
 */
#include "engine/ui/CanvasRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine::ui {
namespace {

// The order a search of the scene would meet them in: objects as made,
// components as added.
bool MadeBefore(const Component* a, const Component* b) {
    uint64_t oa = a->GetGameObject().InstanceId(), ob = b->GetGameObject().InstanceId();
    return oa != ob ? oa < ob : a->InstanceId() < b->InstanceId();
}

template <class T>
void Insert(std::vector<T*>& list, T& item) {
    // Adding twice keeps one entry.
    if (std::find(list.begin(), list.end(), &item) != list.end()) return;
    list.insert(std::upper_bound(list.begin(), list.end(), &item, MadeBefore), &item);
}

}  // namespace

void CanvasRegistry::Add(Canvas& canvas) { Insert(canvases, canvas); }
void CanvasRegistry::Remove(Canvas& canvas) { std::erase(canvases, &canvas); }
void CanvasRegistry::Add(ScrollRect& view) { Insert(views, view); }
void CanvasRegistry::Remove(ScrollRect& view) { std::erase(views, &view); }

std::vector<Canvas*> CanvasRegistry::InDrawingOrder() const {
    std::vector<Canvas*> out = canvases;
    // Stable over a list in creation order, so among equal sorting orders the later made canvas
    // comes last and is drawn on top.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

}  // namespace engine::ui
