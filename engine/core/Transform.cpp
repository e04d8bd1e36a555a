/*
 * Computes world placement on demand by walking the parent chain; only local position, angles and
 * scale are stored, so there is no cached matrix to invalidate. World setters convert their
 * argument into the parent's space and store the local result. Each setter ends in Changed, which
 * tells the listeners here and in all descendants, while the layer and component notices stay with
 * this transform's own listeners.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TransformListener.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* p = owner_->Parent();
    return p ? &p->GetTransform() : nullptr;
}

Matrix4x4 Transform::LocalMatrix() const { return Matrix4x4::TRS(localPosition_, localEuler_, localScale_); }

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 m = LocalMatrix();
    for (Transform* p = Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    Matrix4x4 m = Matrix4x4::InverseTRS(localPosition_, localEuler_, localScale_);
    // The inverse of a product reverses the order, so ancestors multiply on the right here, where
    // LocalToWorldMatrix puts them on the left.
    for (Transform* p = Parent(); p; p = p->Parent())
        m = m * Matrix4x4::InverseTRS(p->localPosition_, p->localEuler_, p->localScale_);
    return m;
}

// Leaving scale out keeps the columns at unit length and lets the transpose serve as the inverse.
Matrix4x4 Transform::WorldRotationMatrix() const {
    Matrix4x4 m = Matrix4x4::Rotation(localEuler_);
    for (Transform* p = Parent(); p; p = p->Parent()) m = Matrix4x4::Rotation(p->localEuler_) * m;
    return m;
}

Vector3 Transform::Position() const {
    Transform* p = Parent();
    // Only the ancestors' matrices apply: a transform's own rotation and scale do not move its
    // origin.
    return p ? p->LocalToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = Parent();
    localPosition_ = p ? p->WorldToLocalMatrix().MultiplyPoint(world) : world;
    Changed();
}

Vector3 Transform::EulerAngles() const {
    if (!Parent()) {
        // A root keeps its authored angles, only wrapped.
        auto wrap = [](float d) {
            // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative angle
            // plus 360 can round to exactly 360, which the last line folds to 0.
            float w = std::fmod(d, 360.0f);
            if (w < 0) w += 360.0f;
            return w >= 360.0f ? 0.0f : w;
        };
        return {wrap(localEuler_.x), wrap(localEuler_.y), wrap(localEuler_.z)};
    }
    return WorldRotationMatrix().ToEulerDegrees();
}

void Transform::SetEulerAngles(Vector3 worldDegrees) {
    Transform* p = Parent();
    // Undoes the parent's rotation first: under a parent turned 30 about z, a world angle of 90 is
    // stored as 60.
    localEuler_ =
        p ? (p->WorldRotationMatrix().Transposed() * Matrix4x4::Rotation(worldDegrees)).ToEulerDegrees() : worldDegrees;
    Changed();
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = Parent(); p; p = p->Parent()) s = Vector3::Scale(p->localScale_, s);
    return s;
}

Vector3 Transform::Right() const { return WorldRotationMatrix().GetColumn(0); }
Vector3 Transform::Up() const { return WorldRotationMatrix().GetColumn(1); }
Vector3 Transform::Forward() const { return WorldRotationMatrix().GetColumn(2); }

void Transform::AddListener(TransformListener& listener) {
    for (uint32_t i = 0; i < listenerCount_; ++i) {
        if (ListenerAt(i) == &listener) return;
    }
    // The first two listeners go into the array and later ones into the vector, so index i of the
    // vector part is slot i + 2.
    if (listenerCount_ < kInlineListeners) {
        inlineListeners_[listenerCount_] = &listener;
    } else {
        moreListeners_.push_back(&listener);
    }
    ++listenerCount_;
}

void Transform::RemoveListener(TransformListener& listener) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < listenerCount_; ++i) {
        TransformListener* l = ListenerAt(i);
        // Closes the gap while keeping the order, which can move a listener from the vector into
        // the array. kept never passes i, so no unread slot is overwritten.
        if (l != &listener) SetListenerAt(kept++, l);
    }
    while (listenerCount_ > kept) {
        --listenerCount_;
        // Tested after the decrement, when the count is the index of the slot being dropped.
        if (listenerCount_ >= kInlineListeners) {
            moreListeners_.pop_back();
        } else {
            inlineListeners_[listenerCount_] = nullptr;
        }
    }
}

bool Transform::HasChildren() const { return owner_->ChildCount() > 0; }

void Transform::TellLayer() {
    for (uint32_t i = 0; i < listenerCount_; ++i) ListenerAt(i)->LayerChanged(*this);
}

void Transform::TellComponents() {
    for (uint32_t i = 0; i < listenerCount_; ++i) ListenerAt(i)->ComponentsChanged(*this);
}

void Transform::TellSubtree() {
    for (uint32_t i = 0; i < listenerCount_; ++i) ListenerAt(i)->TransformChanged(*this);
    // Children go through Changed, so a child with neither listeners nor children of its own ends
    // the descent at once.
    for (GameObject* child : owner_->Children()) child->GetTransform().Changed();
}

}  // namespace engine
