#pragma once

namespace engine::physics {

class Collider;
class Collider2D;

// Mixed into a component that wants trigger reports about its own object's
// colliders. A trigger's object hears of the collider inside it; that
// collider's object hears of the trigger. Enter comes at the first fixed step of
// an overlap, Stay at every later one, Exit once when it ends, including when
// either collider is disabled, deactivated or destroyed (a destroyed or
// inactive object hears nothing itself). Only enabled components on active
// objects are called. A report reaches both sides before any exit that a
// listener causes while hearing it; a pair ended before anyone heard it enter
// reports nothing.
//
//   class SafeZoneWatcher : public engine::Component, public engine::physics::TriggerListener {
//     void OnTriggerEnter2D(engine::physics::Collider2D& other) override { ... }
//   };
//
// The 3D forms report pairs of a mapped 3D trigger (SphereCollider, BoxCollider)
// and carry the other collider whatever its kind.
//
// Stay comes every fixed step for every pair, so it goes only to listeners
// that override it: the first Stay reaches these bodies, which tell the
// physics not to send more. An override need not (and should not) call them.
class TriggerListener {
public:
    virtual ~TriggerListener() = default;

    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) { hearsStay2D = false; }
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) { hearsStay3D = false; }
    virtual void OnTriggerExit(Collider& /*other*/) {}

private:
    friend class PhysicsWorld;
    bool hearsStay2D = true;
    bool hearsStay3D = true;
};

}  // namespace engine::physics
