/*
 * Owns the scene's objects and drives their behaviours through Awake, OnEnable, Start, the
 * updates, OnDisable and OnDestroy. Attaching a component, or switching an object or behaviour on,
 * leads to ActivateBehaviour, which queues the behaviour for Start; the frame loop calls only
 * those that have started and are active. Destroy merely queues, and the end of Frame carries it
 * out. Hooks may create, disable or destroy things while a list is being walked, so the code
 * relies on Refs, on batches moved out of their queues, and on hook lists that get nulls instead
 * of erasures.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace engine {

namespace {
Scene* g_current = nullptr;
// A frame time that adds up to a whole step but for rounding still runs that step.
constexpr double kStepSlack = 1e-9;
}  // namespace

Scene::Scene(bool makeCurrent) : makeCurrent_(makeCurrent) {
    if (makeCurrent_) {
        // Kept so that the destructor can make the displaced scene current again.
        previous_ = g_current;
        g_current = this;
    }
}

Scene::~Scene() {
    // Objects go first (their components release what they hold in the systems), then systems.
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    // Each call erases from objects_, so the roots had to be gathered beforehand; children go with
    // their root.
    for (SceneObject* r : roots) DestroyNow(r);
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
    if (makeCurrent_ && g_current == this) g_current = previous_;
}

Scene& Scene::Current() {
    if (!g_current) throw std::logic_error("no current scene");
    return *g_current;
}

bool Scene::HasCurrent() { return g_current != nullptr; }

SceneObject* Scene::CreateObject(const std::string& name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    StructureChanged();
    SceneObject* obj = objects_.back().get();
    if (parent) obj->transform().SetParent(parent, false);
    return obj;
}

SceneObject* Scene::FindByName(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name() == name && !o->destroyMarked_) return o.get();
    return nullptr;
}

void Scene::SuspendLifecycle() { ++suspendDepth_; }

void Scene::ResumeLifecycle() {
    assert(suspendDepth_ > 0);
    if (--suspendDepth_ > 0) return;
    // Only the outermost Resume gets here. The list is moved out first because the hooks may add
    // to owedActivation_; with the depth now 0, components they attach are activated at once.
    auto owed = std::move(owedActivation_);
    owedActivation_.clear();
    for (auto& r : owed)
        if (Behaviour* b = r.get(); b && b->gameObject().activeInHierarchy()) ActivateBehaviour(*b);
}

void Scene::OnComponentAttached(Component& c) {
    Behaviour* b = c.behaviour_;
    if (!b) return;
    // Registered even while the object is inactive, which keeps creation order; the loops check
    // started_ and activity on each call.
    if (b->hooks_ & Behaviour::kFixedUpdate) fixedUpdaters_.push_back(b);
    if (b->hooks_ & Behaviour::kUpdate) updaters_.push_back(b);
    if (!c.gameObject().activeInHierarchy()) return;
    if (suspendDepth_ > 0) {
        owedActivation_.emplace_back(b);
        return;
    }
    ActivateBehaviour(*b);
}

// Awake runs once, even on a disabled behaviour; OnEnable also needs the enabled flag. Both flags
// are set before their hook, so a hook that re-enters does not run it twice: if Awake enables its
// own behaviour, the inner call runs OnEnable and the outer one then skips it.
void Scene::ActivateBehaviour(Behaviour& b) {
    Ref<Behaviour> alive(&b);
    if (!b.awoken_) {
        b.awoken_ = true;
        b.Awake();
        if (!alive) return;
    }
    if (b.enabled_ && !b.onEnableCalled_ && b.gameObject().activeInHierarchy() &&
        !b.destroyMarked_) {
        b.onEnableCalled_ = true;
        b.OnEnable();
        // Switching off and on again before Start queues it twice; started_ makes the second entry
        // harmless.
        if (alive && !b.started_) pendingStart_.emplace_back(&b);
    }
}

void Scene::SetBehaviourEnabled(Behaviour& b, bool value) {
    b.enabled_ = value;
    b.activeAndEnabled_ = value && b.gameObject().activeInHierarchy();
    // Before Awake only the flag is stored, and ActivateBehaviour reads it later.
    if (!b.awoken_ || !b.gameObject().activeInHierarchy()) return;
    if (value) {
        ActivateBehaviour(b);
    } else if (b.onEnableCalled_) {
        b.onEnableCalled_ = false;
        b.OnDisable();
    }
}

// Parents come before their children: A with children B and C, and D under B, gives A, B, D, C.
// DestroyNow walks this backwards.
void Scene::CollectSubtree(SceneObject* obj, std::vector<SceneObject*>& out) {
    out.push_back(obj);
    for (SceneObject* c : obj->transform().children()) CollectSubtree(c, out);
}

void Scene::OnActivationChanged(SceneObject& root, bool nowActive) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(&root, subtree);
    for (SceneObject* o : subtree) {
        // Only objects whose own flag is on follow their parent; the others stay as they were.
        if (o->activeInHierarchy() != nowActive) continue;
        Ref<SceneObject> alive(o);
        // A copy made of Refs, since a hook may add or destroy components of this object during
        // the loop.
        std::vector<Ref<Behaviour>> list;
        for (auto& c : o->components_)
            if (Behaviour* b = c->behaviour_) list.emplace_back(b);
        for (auto& r : list) {
            Behaviour* b = r.get();
            if (!b || !alive) continue;
            if (nowActive) {
                if (!o->activeInHierarchy()) break;  // a hook switched it off again
                if (suspendDepth_ > 0)
                    owedActivation_.emplace_back(b);
                else
                    ActivateBehaviour(*b);
            } else if (b->onEnableCalled_) {
                b->onEnableCalled_ = false;
                b->OnDisable();
            }
        }
    }
}

void Scene::RunPendingStarts() {
    if (!pendingStart_.empty()) RunPendingStartsNow();
}

void Scene::RunPendingStartsNow() {
    // A Start may activate further behaviours, which then start in the next batch of the same
    // call. One that is inactive here is dropped, and queued again by its next OnEnable.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& r : batch) {
            Behaviour* b = r.get();
            if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            b->Start();
        }
    }
}

void Scene::RunFixedStep() {
    time_.inFixedStep = true;
    // Behaviours added meanwhile wait for the next step; the list may grow while this runs.
    size_t n = fixedUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = fixedUpdaters_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
    }
    // The size is read each time round, so a system first used during this step is stepped in it
    // too.
    for (size_t i = 0; i < systemOrder_.size(); ++i)
        systemOrder_[i]->FixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
}

// Leaves the clock, the accumulator and the queued destructions untouched.
void Scene::FixedStepOnce() {
    RunPendingStarts();
    RunFixedStep();
}

double Scene::ScaledFrameTime(double dt) const {
    // The cap applies after scaling: with the defaults, 0.5 s becomes 1/3 s.
    return std::min(dt * time_.timeScale, static_cast<double>(time_.maximumDeltaTime));
}

bool Scene::FixedStepDue(double dt) const {
    // Must match the loop condition in Frame, which adds the scaled time before testing.
    return fixedAccumulator_ + ScaledFrameTime(dt) + kStepSlack >= time_.fixedDeltaTime;
}

void Scene::Frame(double dt) {
    time_.frameCount++;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    // Taken once, so a hook that changes timeScale affects the next frame, not this one.
    double scaled = ScaledFrameTime(dt);
    time_.deltaTime = static_cast<float>(scaled);

    DrainPosted();
    input_.Sample();
    RunPendingStarts();

    fixedAccumulator_ += scaled;
    const double step = time_.fixedDeltaTime;
    // With a step of 0.02, an empty accumulator and a 0.05 s frame, two steps run and about 0.01 s
    // carries over. Starts run after each step so that new behaviours can join the next one.
    while (fixedAccumulator_ + kStepSlack >= step) {
        fixedAccumulator_ -= step;
        RunFixedStep();
        RunPendingStarts();
    }

    // Advanced after the steps, so FixedUpdate still sees the time at which the previous frame
    // ended.
    time_.time += scaled;
    time_.unscaledTime += dt;

    RunPendingStarts();
    // Counted after the Starts: behaviours they added are included, those added during Update wait
    // a frame.
    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = updaters_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
    }

    timers_.Advance(scaled, dt);

    while (!endOfFrame_.empty()) {
        // Callbacks queued by a callback run in a further batch of this same frame.
        auto batch = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& fn : batch) fn();
    }

    ProcessDestroys();
}

void Scene::WaitForEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

void Scene::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
    anyPosted_.store(true, std::memory_order_release);
}

void Scene::DrainPosted() {
    // Spares the lock on frames with nothing posted.
    if (!anyPosted_.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        work.swap(posted_);
        // Cleared under the same lock as the swap, so a concurrent Post cannot have its flag wiped
        // while its work stays queued.
        anyPosted_.store(false, std::memory_order_relaxed);
    }
    // Run outside the lock, so that work may itself call Post; what it posts waits for the next
    // drain.
    for (auto& fn : work) fn();
}

void Scene::DontDestroyOnLoad(SceneObject* obj) {
    if (obj) obj->dontDestroyOnLoad_ = true;
}

void Scene::Destroy(SceneObject* obj) {
    if (!obj || obj->destroyMarked_) return;
    obj->destroyMarked_ = true;
    pendingDestroyObjects_.emplace_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c) return;
    if (Behaviour* b = c->behaviour_) {
        if (b->destroyMarked_) return;
        b->destroyMarked_ = true;
        c->owner_->ComponentsChanged();  // GetComponent skips it from now on
    }
    // Components other than behaviours carry no mark and can be queued twice; the second Ref is
    // empty by the time it is reached.
    pendingDestroyComponents_.emplace_back(c);
}

void Scene::DestroyImmediate(SceneObject* obj) {
    if (obj) DestroyNow(obj);
}

void Scene::ProcessDestroys() {
    if (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty() || hookListsHaveGaps_)
        ProcessDestroysNow();
}

void Scene::ProcessDestroysNow() {
    // OnDisable and OnDestroy may queue more destruction, so this repeats until both queues stay
    // empty.
    while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(c);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.get()) DestroyNow(o);
    }
    // The hook lists are compacted only here, after the frame's loops over them have ended.
    if (hookListsHaveGaps_) {
        hookListsHaveGaps_ = false;
        for (auto* list : {&fixedUpdaters_, &updaters_})
            list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    }
}

// Leaves null in place of the behaviour, because a loop may be walking these lists by index and
// erasing would shift its entries.
void Scene::ForgetHooks(Behaviour* b) {
    if (b->hooks_ & Behaviour::kFixedUpdate)
        std::replace(fixedUpdaters_.begin(), fixedUpdaters_.end(), b,
                     static_cast<Behaviour*>(nullptr));
    if (b->hooks_ & Behaviour::kUpdate)
        std::replace(updaters_.begin(), updaters_.end(), b, static_cast<Behaviour*>(nullptr));
    hookListsHaveGaps_ = true;
}

void Scene::DestroyComponentNow(Component* c) {
    SceneObject& owner = c->gameObject();
    if (Behaviour* b = c->behaviour_) {
        if (b->onEnableCalled_) {
            b->onEnableCalled_ = false;
            b->OnDisable();
        }
        if (b->awoken_) b->OnDestroy();
        ForgetHooks(b);
    }
    auto& list = owner.components_;
    // Searched for only after the hooks, which may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Held until the block ends, so the destructor runs once the owner no longer lists the
        // component and its lookups are reset.
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
        owner.ComponentsChanged();
    }
}

// Works in passes over the whole subtree: mark, OnDisable, OnDestroy, forget the hooks, detach,
// free. An OnDestroy therefore runs after every enabled behaviour of the subtree has been
// disabled.
void Scene::DestroyNow(SceneObject* obj) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(obj, subtree);
    for (SceneObject* o : subtree) o->destroyMarked_ = true;
    // Hooks first, while every object of the subtree still exists.
    for (SceneObject* o : subtree) {
        // Indexed, with the size read each time, because a hook may add components and reallocate
        // the vector.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Behaviour* b = o->components_[i]->behaviour_;
            if (!b) continue;
            b->destroyMarked_ = true;
            o->ComponentsChanged();
            if (b->onEnableCalled_) {
                b->onEnableCalled_ = false;
                b->OnDisable();
            }
        }
    }
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Behaviour* b = o->components_[i]->behaviour_;
            if (b && b->awoken_) b->OnDestroy();
        }
    }
    for (SceneObject* o : subtree)
        for (auto& c : o->components_)
            if (Behaviour* b = c->behaviour_) ForgetHooks(b);
    // Takes the root out of its parent's children before it is freed.
    obj->transform().SetParent(nullptr, false);
    // Children before parents, components in reverse order of addition.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        while (!o->components_.empty()) o->components_.pop_back();
        o->ComponentsChanged();
        auto pos =
            std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
        if (pos != objects_.end()) objects_.erase(pos);
        // Makes FindObjectsOfType rebuild its cached lists, which may hold pointers to what was
        // just freed.
        StructureChanged();
    }
}

}  // namespace engine
