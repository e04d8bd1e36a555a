#pragma once

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {

class GameObject;
class TransformListener;

// Placement of a GameObject: local position, Euler rotation in degrees and
// scale; world = parent world x local, rotation R = Ry * Rx * Rz. The game
// world is the x-y plane; y 0/180 mirrors horizontally, z turns in the plane.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *owner_; }
    Transform* Parent() const;

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Changed();
    }
    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees) {
        localEuler_ = degrees;
        Changed();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Changed();
    }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // World rotation as Euler degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 worldDegrees);
    // Product of the scales up the chain (rotation ignored).
    Vector3 LossyScale() const;

    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;
    // Zero scale axes map to 0 instead of dividing by zero.
    Matrix4x4 WorldToLocalMatrix() const;
    // The pure world rotation (no scale).
    Matrix4x4 WorldRotationMatrix() const;

    // Unit axes of the world rotation: x, y and z.
    Vector3 Right() const;
    Vector3 Up() const;
    Vector3 Forward() const;

    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }
    Vector3 TransformDirection(Vector3 local) const { return WorldRotationMatrix().MultiplyVector(local); }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return WorldRotationMatrix().Transposed().MultiplyVector(world);
    }
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }

    // Listeners are told of every change to this transform's world placement,
    // those that come from its ancestors and its re-parenting included. A
    // listener removes itself before it goes; adding one twice adds it once.
    void AddListener(TransformListener& listener);
    void RemoveListener(TransformListener& listener);

private:
    friend class GameObject;

    // Tells this transform's listeners and those of every descendant.
    void Changed() {
        if (listenerCount_ > 0 || HasChildren()) TellSubtree();
    }
    bool HasChildren() const;
    void TellSubtree();
    // Tells this transform's listeners that its object's layer changed.
    void TellLayer();
    // Tells them that a component came to or left its object.
    void TellComponents();

    GameObject* owner_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    // The first few listeners in place (a moving object's collider is told at
    // every move, and a separate array would cost a read of its own), the rest after.
    static constexpr uint32_t kInlineListeners = 2;
    TransformListener* ListenerAt(uint32_t i) const {
        return i < kInlineListeners ? inlineListeners_[i] : moreListeners_[i - kInlineListeners];
    }
    void SetListenerAt(uint32_t i, TransformListener* listener) {
        (i < kInlineListeners ? inlineListeners_[i] : moreListeners_[i - kInlineListeners]) = listener;
    }
    TransformListener* inlineListeners_[kInlineListeners] = {};
    uint32_t listenerCount_ = 0;
    std::vector<TransformListener*> moreListeners_;
};

}  // namespace engine
