#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Base of scene objects and components: a creation-ordered id and the alive
// token that weak handles watch.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per process, increasing in creation order.
    uint64_t InstanceId() const { return instanceId_; }
    // False once the object has been destroyed (its handles read as none).
    bool IsAlive() const { return *alive_; }
    const std::shared_ptr<const bool>& AliveToken() const { return aliveView_; }

protected:
    // Called when destruction completes; handles read as none from then on.
    void MarkDead() { *alive_ = false; }

private:
    uint64_t instanceId_;
    std::shared_ptr<bool> alive_;
    std::shared_ptr<const bool> aliveView_;
};

}  // namespace engine
