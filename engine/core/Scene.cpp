/*
 * Runs the scene's frame and manages the life of its objects, which objects_ owns in creation
 * order. RunFrame moves the clock, runs fixed steps, then starts, ticks, timers, routines and the
 * later phases, and ends with ProcessDestroys. Destroy only queues a request; ProcessDestroys
 * carries out those that are due through DestroyObjectNow or DestroyComponentNow. These run the
 * disable and destroy steps and mark objects, and EraseDestroyed frees the marked ones afterwards.
 * Between marking and erasing, a destroyed object is still in objects_, so loops over that list
 * test destroyed_ first.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/TemplateInstantiator.h"

namespace engine {

// timers_ and routines_ are built from time_, so time_ must stay declared before them in the
// class.
Scene::Scene(Clock& clock, std::string name) : name_(std::move(name)), time_(clock), timers_(time_), routines_(time_) {}

Scene::~Scene() {
    // Objects made by destroy steps during teardown go too.
    while (true) {
        // Taken afresh in every pass. The pointers hold while the list is walked because memory is
        // freed only after it, and a root already destroyed by another root's steps is skipped
        // inside DestroyObjectNow.
        auto roots = Roots();
        if (roots.empty()) break;
        for (GameObject* root : roots) DestroyObjectNow(*root);
        EraseDestroyed();
    }
    // A vector does not promise the order in which it destroys its elements, so the services are
    // popped one by one from the back.
    objects_.clear();
    while (!services_.empty()) services_.pop_back();
}

void Scene::RunFrame() {
    time_.BeginFrame();
    systems_.Run(FramePhase::Input, *this);
    systems_.Run(FramePhase::NetworkReceive, *this);
    // May run zero or several times per frame. Starts come after this loop, so a component queued
    // in the Input phase can tick in this frame but gets its first FixedStep in the next frame at
    // the earliest.
    for (int i = 0; i < time_.FixedStepsThisFrame(); ++i) {
        time_.BeginFixedStep();
        systems_.Run(FramePhase::BeforeFixedStep, *this);
        RunComponents(&Component::FixedStep, Component::kFixedStep, "FixedStep");
        systems_.Run(FramePhase::AfterFixedStep, *this);
        time_.EndFixedStep();
    }
    RunPendingStarts();
    RunComponents(&Component::Tick, Component::kTick, "Tick");
    systems_.Run(FramePhase::Tick, *this);
    timers_.RunDue();
    routines_.RunFrame();
    RunComponents(&Component::LateTick, Component::kLateTick, "LateTick");
    systems_.Run(FramePhase::LateTick, *this);
    systems_.Run(FramePhase::PostLate, *this);
    systems_.Run(FramePhase::NetworkSend, *this);
    systems_.Run(FramePhase::Render, *this);
    routines_.RunEndOfFrame();
    systems_.Run(FramePhase::EndOfFrame, *this);
    // Comes last, so an object destroyed during the frame still exists for the send, render and
    // end-of-frame systems.
    ProcessDestroys();
}

void Scene::RunComponents(void (Component::*step)(), Component::Steps bit, const char* stepName) {
    // Index loops: objects and components added meanwhile have not started and are skipped.
    size_t objectCount = objects_.size();
    // A step may create objects and make objects_ reallocate, which would break iterators. The
    // GameObject itself is on the heap and does not move, so `o` stays good.
    for (size_t i = 0; i < objectCount; ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyed_ || (o->componentSteps_ & bit) == 0) continue;
        for (size_t j = 0; j < o->components_.size(); ++j) {
            // Checked again before each component, because the step of the one before may have
            // deactivated the object.
            if (!o->activeInHierarchy_) break;
            Component* c = o->components_[j].get();
            if ((c->steps_ & bit) == 0 || !c->started_ || !c->enabled_ || c->destroyed_) continue;
            Guarded(stepName, o->name_, [c, step] { (c->*step)(); });
        }
    }
}

void Scene::QueueStart(Component& component) { pendingStarts_.emplace_back(&component); }

void Scene::RunPendingStarts() {
    // Moved out before the walk, since RunStart may queue further starts. With A disabled and B
    // enabled in the batch, and B's start queuing C, the list ends as A, C; C waits for the next
    // frame.
    std::vector<Handle<Component>> batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    std::vector<Handle<Component>> waiting;
    for (auto& h : batch) {
        Component* c = h.Get();
        if (!c || c->started_ || c->destroyed_) continue;
        if (c->IsActiveAndEnabled()) {
            c->RunStart();
        } else {
            waiting.push_back(h);
        }
    }
    // Those still disabled start when first run enabled, before ones queued meanwhile.
    waiting.insert(waiting.end(), pendingStarts_.begin(), pendingStarts_.end());
    pendingStarts_ = std::move(waiting);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent && &parent->GetScene() != this)
        throw std::invalid_argument("Scene::CreateObject: parent belongs to another scene");
    GameObject& o = NewObject(std::move(name), parent, false);
    // Must follow NewObject, which links the parent, so that the active state is worked out with
    // the parent in place.
    o.RefreshActive();
    return o;
}

// Ownership lies in objects_ alone; the parent and child links are plain pointers, which
// DestroyObjectNow has to cut before an object is freed under a living parent.
GameObject& Scene::NewObject(std::string name, GameObject* parent, bool constructing) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& o = *objects_.back();
    o.constructing_ = constructing;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    return o;
}

// Frees the tree at once instead of at the end of the frame. DestroyObjectNow also takes the root
// out of its parent's child list.
void Scene::DiscardUnbuilt(GameObject& root) {
    DestroyObjectNow(root);
    EraseDestroyed();
}

GameObject& Scene::Instantiate(const Template& t, GameObject* parent) {
    return TemplateInstantiator::Instantiate(*this, t, {parent, std::nullopt, std::nullopt, false});
}

GameObject& Scene::Instantiate(const Template& t, Vector3 position, Vector3 eulerDegrees, GameObject* parent,
                               bool worldSpace) {
    return TemplateInstantiator::Instantiate(*this, t, {parent, position, eulerDegrees, worldSpace});
}

GameObject& Scene::Clone(const GameObject& original, GameObject* parent) {
    auto copy = Template::Capture(original);
    GameObject& made = Instantiate(*copy, parent);
    // Set after Instantiate has returned, so the copy's create and enable steps run before this
    // assignment.
    made.SetTemplatePath(original.TemplatePath());
    return made;
}

// Queuing the same object twice does no harm: the later entry finds it destroyed or its handle
// empty. destroyPending_ is set here only without a delay, and a negative delay counts as zero.
void Scene::Destroy(GameObject& object, double delay) {
    if (object.destroyed_) return;
    if (delay <= 0.0) object.destroyPending_ = true;
    pendingDestroys_.push_back({Handle<GameObject>(&object), {}, time_.EngineTime() + std::max(0.0, delay)});
}

void Scene::Destroy(Component& component, double delay) {
    if (component.destroyed_) return;
    // Throws when the component may not be removed, before anything is flagged or queued.
    component.CheckRemove();
    if (delay <= 0.0) component.destroyPending_ = true;
    pendingDestroys_.push_back({{}, Handle<Component>(&component), time_.EngineTime() + std::max(0.0, delay)});
}

void Scene::DetachAndDestroy(GameObject& object) {
    if (object.parent_) {
        // Read while the parent is still linked and written back once the object is a root, so
        // that losing the parent does not move it.
        Vector3 pos = object.transform_.Position();
        std::erase(object.parent_->children_, &object);
        object.parent_ = nullptr;
        object.transform_.SetPosition(pos);
        object.RefreshActive();
    }
    object.detached_ = true;
    Destroy(object);
}

void Scene::DestroyNonPersistent() {
    // Only the roots' flags count: a persistent child goes with its non-persistent root.
    for (GameObject* root : Roots()) {
        if (!root->persistent_) Destroy(*root);
    }
}

void Scene::ProcessDestroys() {
    // Destroy steps may destroy more; those due go in this frame too.
    for (int round = 0; round < 64 && !pendingDestroys_.empty(); ++round) {
        double now = time_.EngineTime() + Time::kEpsilon;
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        // Split into two lists first, because destroy steps push onto pendingDestroys_ while the
        // due entries are walked. A delay of 0.5 requested at engine time 10.0 is due at 10.5 and
        // stays in `later` until then.
        for (auto& p : pendingDestroys_) (p.due <= now ? due : later).push_back(std::move(p));
        pendingDestroys_ = std::move(later);
        if (due.empty()) break;
        for (auto& p : due) {
            if (GameObject* o = p.object.Get()) {
                DestroyObjectNow(*o);
            } else if (Component* c = p.component.Get()) {
                DestroyComponentNow(*c);
            }
        }
        EraseDestroyed();
    }
}

// Marks and unlinks a whole tree but frees nothing; callers follow up with EraseDestroyed. In each
// round all disable steps run before the first destroy step, so a disable step still finds the
// other objects of its round undestroyed.
void Scene::DestroyObjectNow(GameObject& root) {
    if (root.destroyed_) return;
    // Steps may hang new objects under the dying tree (an effect parented to it
    // in OnDisable): they go in a further round, so that nothing outlives its parent.
    constexpr int kMaxRounds = 16;
    std::vector<GameObject*> all;
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<GameObject*> preorder;
        root.CollectSubtree(preorder, true);
        std::vector<GameObject*> order;  // children before parents
        // Reversing the preorder R, A, B gives B, A, R. Objects from earlier rounds are filtered
        // out, so a usual tree ends with an empty second round.
        for (auto it = preorder.rbegin(); it != preorder.rend(); ++it) {
            if (!(*it)->destroyed_) order.push_back(*it);
        }
        if (order.empty()) break;
        for (GameObject* o : order) {
            o->destroyPending_ = true;
            // The size is read again on each turn, so components added by a step are reached too.
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                c->RunDisable();
                routines_.StopAll(c);
            }
        }
        for (GameObject* o : order) {
            for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->RunDestroy();
            o->destroyed_ = true;
            o->activeInHierarchy_ = false;
        }
        all.insert(all.end(), order.begin(), order.end());
    }
    // Steps that keep adding: what is still alive below a destroyed object
    // becomes a root and goes at the next destruction pass.
    std::vector<GameObject*> rest;
    root.CollectSubtree(rest, true);
    for (GameObject* o : rest) {
        // Only the top of a surviving branch is cut off; objects below it keep their living parent
        // and go with it.
        if (o->destroyed_ || !o->parent_ || !o->parent_->destroyed_) continue;
        std::erase(o->parent_->children_, o);
        o->parent_ = nullptr;
        Destroy(*o);
    }
    // Destroyed objects leave every parent that lives on: the root's, and one a
    // step moved an object to.
    for (GameObject* o : all) {
        if (o->parent_ && !o->parent_->destroyed_) {
            std::erase(o->parent_->children_, o);
            o->parent_ = nullptr;
        }
    }
    for (GameObject* o : all) o->MarkDead();
}

void Scene::DestroyComponentNow(Component& component) {
    if (component.destroyed_) return;
    // A delayed destroy may fall due after the component became irremovable.
    try {
        component.CheckRemove();
    } catch (const std::exception& error) {
        Log::Error(std::string("destroy of a component of ") + component.Name() + " refused: " + error.what());
        component.destroyPending_ = false;
        return;
    }
    component.RunDisable();
    component.RunDestroy();
    // Fetched before the erase, after which `component` must not be used.
    GameObject& o = component.GetGameObject();
    std::erase_if(o.components_, [&](const auto& c) { return c.get() == &component; });
    o.ComponentsChanged();
}

void Scene::EraseDestroyed() {
    std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
}

// Leaves out objects already destroyed but not yet erased, which ObjectCount still includes.
std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) {
        if (!o->destroyed_) out.push_back(o.get());
    }
    return out;
}

// Returns a snapshot, so callers can destroy or create objects while walking it.
std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && !o->parent_) out.push_back(o.get());
    }
    return out;
}

// With A, B under A, and C created in that order, C has index 1. A child or a destroyed object
// gives -1.
int Scene::RootIndex(const GameObject& root) const {
    int index = 0;
    for (const auto& o : objects_) {
        if (o->destroyed_ || o->parent_) continue;
        if (o.get() == &root) return index;
        ++index;
    }
    return -1;
}

// Among equal names the oldest object wins. One that is only waiting for destruction is still
// found.
GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (o->name_ == name) return o.get();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    }
    return out;
}

}  // namespace engine
