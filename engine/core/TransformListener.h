#pragma once

namespace engine {

class Transform;

// Told when a transform's world placement may have changed: its own values,
// an ancestor's, or its parent. It is told once per change, so it should only
// note the change (a flag, a list) and read the placement when it needs it.
class TransformListener {
public:
    virtual void TransformChanged(Transform& transform) = 0;
    // Told when the layer of the transform's own object changes (layers are
    // not inherited, so descendants are not told).
    virtual void LayerChanged(Transform&) {}
    // Told when a component comes to or leaves the transform's own object.
    virtual void ComponentsChanged(Transform&) {}

protected:
    ~TransformListener() = default;
};

}  // namespace engine
