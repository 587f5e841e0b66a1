#pragma once
// The one scene: owns every scene object, runs the lifecycle and the deterministic frame loop.
//
// Frame(dt), in this order: posted main-thread work; input sampling (the UI routes its presses);
// pending Starts; the physics steps due (fixed step 0.02 s of scaled time: FixedUpdate of every
// active behaviour, then each fixed-step system such as the physics world, which dispatches its
// contact events); pending Starts; Update; the timer queue (delayed calls, invoke by name);
// end-of-frame waits; deferred destruction. Drawing is the caller's, after Frame returns.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Timers.h"

namespace engine {

/// Game time of the scene, as the frame loop advances it.
struct Time {
    float deltaTime = 0;          // scaled duration of this frame, seconds
    float unscaledDeltaTime = 0;  // real duration of this frame, seconds
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;                       // scaled seconds since the scene began
    double unscaledTime = 0;               // real seconds since the scene began
    float maximumDeltaTime = 1.0f / 3.0f;  // longest scaled frame the loop accepts
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

/// A subsystem stepped on every fixed physics step (after the behaviours' FixedUpdate).
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    virtual void FixedStep(float dt) = 0;
};

class Scene {
public:
    /// With makeCurrent the scene becomes Scene::Current() until it is destroyed.
    explicit Scene(bool makeCurrent = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The engine's one scene (the latest made current that is still alive).
    static Scene& Current();
    static bool HasCurrent();

    SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
    /// Marks an object (with its children) or a component for destruction at the end of the frame.
    void Destroy(SceneObject* obj);
    void Destroy(Component* c);
    /// Destroys at once. Never call it from inside a loop over the scene's objects.
    void DestroyImmediate(SceneObject* obj);
    void DontDestroyOnLoad(SceneObject* obj);

    /// Components of type T whose objects are active in the hierarchy, in creation order.
    /// Found again only after objects, components or activity changed.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        Query& q = queries_[&typeid(T)];
        if (q.version != structureVersion_) {
            q.items.clear();
            for (auto& o : objects_) {
                if (!o->activeInHierarchy()) continue;
                for (auto& c : o->components_)
                    if (auto* t = ComponentCast<T>(c.get())) q.items.push_back(t);
            }
            q.version = structureVersion_;
        }
        std::vector<T*> out;
        out.reserve(q.items.size());
        for (void* p : q.items) out.push_back(static_cast<T*>(p));
        return out;
    }
    /// Objects, components or activity changed (the engine calls it).
    void StructureChanged() { ++structureVersion_; }
    template <class T>
    T* FindObjectOfType() const {
        auto all = FindObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }
    SceneObject* FindByName(const std::string& name) const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    /// While suspended, new components and activations record what is owed and run nothing;
    /// Resume runs the owed Awake/OnEnable in creation order. Template instantiation uses it.
    void SuspendLifecycle();
    void ResumeLifecycle();

    /// One whole frame of `dt` real seconds.
    void Frame(double dt);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    TimerQueue& timers() { return timers_; }

    /// Runs `fn` after the current frame's timers, before destruction.
    void WaitForEndOfFrame(std::function<void()> fn);
    /// Thread-safe: queues work for the main thread's next frame.
    void Post(std::function<void()> fn);
    /// Runs posted work now (the frame loop does this at its start).
    void DrainPosted();

    /// The fixed-step system of type T, created on first use.
    template <class T>
    T& System() {
        auto key = std::type_index(typeid(T));
        auto it = systems_.find(key);
        if (it == systems_.end()) {
            auto sys = std::make_unique<T>(*this);
            T* raw = sys.get();
            systems_.emplace(key, std::move(sys));
            systemOrder_.push_back(raw);
            return *raw;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    /// Runs the physics steps alone (FixedUpdate + systems), for tools and tests.
    void FixedStepOnce();
    /// Whether Frame(dt) would run at least one physics step: tools that feed the pointer in
    /// step with physics hold it over the frames without one.
    bool FixedStepDue(double dt) const;

private:
    friend class SceneObject;
    friend class Behaviour;
    void OnComponentAttached(Component& c);
    void OnActivationChanged(SceneObject& root, bool nowActive);
    void ActivateBehaviour(Behaviour& b);
    void SetBehaviourEnabled(Behaviour& b, bool value);
    void RunPendingStarts();
    [[gnu::noinline]] void RunPendingStartsNow();
    void RunFixedStep();
    void ProcessDestroys();
    [[gnu::noinline]] void ProcessDestroysNow();
    void DestroyNow(SceneObject* obj);
    void DestroyComponentNow(Component* c);
    void CollectSubtree(SceneObject* obj, std::vector<SceneObject*>& out);
    void ForgetHooks(Behaviour* b);
    double ScaledFrameTime(double dt) const;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // Behaviours that override FixedUpdate / Update, in creation order; null where destroyed.
    std::vector<Behaviour*> fixedUpdaters_;
    std::vector<Behaviour*> updaters_;
    bool hookListsHaveGaps_ = false;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<SceneObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<std::function<void()>> endOfFrame_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::atomic<bool> anyPosted_{false};  // posted_ may be non-empty
    int suspendDepth_ = 0;
    std::vector<Ref<Behaviour>> owedActivation_;
    Time time_;
    double fixedAccumulator_ = 0;
    Input input_;
    TimerQueue timers_;
    std::unordered_map<std::type_index, std::unique_ptr<FixedStepSystem>> systems_;
    std::vector<FixedStepSystem*> systemOrder_;
    bool makeCurrent_;
    Scene* previous_ = nullptr;
    struct Query {
        uint64_t version = 0;
        std::vector<void*> items;  // pointers to the queried type
    };
    mutable std::unordered_map<const std::type_info*, Query> queries_;
    uint64_t structureVersion_ = 1;
};

}  // namespace engine
