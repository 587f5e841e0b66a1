#pragma once
// A node of the scene: name, tag, layer, active flag, transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Tags.h"
#include "engine/core/Transform.h"

namespace engine {

struct TemplateNode;

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    /// 0 to 31.
    int layer() const { return layer_; }
    void setLayer(int l) {
        if (l == layer_) return;
        layer_ = l;
        NoteLayerChange();
    }
    /// Counts layer changes of every object of every scene.
    static uint64_t layerChanges();

    /// `w` hears every change of this object's world pose until it is removed.
    void AddPoseWatcher(PoseWatcher* w) { poseWatchers_.push_back(w); }
    void RemovePoseWatcher(PoseWatcher* w);

    bool activeSelf() const { return activeSelf_; }
    /// Its own flag and every parent's are on (kept up to date, so asking costs nothing).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) raw->hooks_ = Behaviour::HooksOf<T>();
        Attach(std::move(c));
        return raw;
    }
    /// The first component of type T (or derived from it) not marked for destruction.
    template <class T>
    T* GetComponent() const {
        // Looked up once per type until the components change: a dynamic_cast that fails
        // compares type names, and the renderer and the game ask every frame.
        const std::type_info* type = &typeid(T);
        for (const Found& f : found_)
            if (f.type == type && f.single) return static_cast<T*>(f.first);
        T* result = nullptr;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !IsDestroyMarked(*c)) {
                result = t;
                break;
            }
        found_.push_back({type, true, result, {}});
        return result;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&](T& t) { out.push_back(&t); });
        return out;
    }
    /// Calls f(T&) for each component GetComponents<T> would return, without making a list.
    /// f must not add or destroy components of this object.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        const std::type_info* type = &typeid(T);
        const Found* hit = nullptr;
        for (const Found& found : found_)
            if (found.type == type && !found.single) hit = &found;
        if (!hit) {
            Found found{type, false, nullptr, {}};
            for (auto& c : components_)
                if (auto* t = ComponentCast<T>(c.get()); t && !IsDestroyMarked(*c))
                    found.all.push_back(t);
            found_.push_back(std::move(found));
            hit = &found_.back();
        }
        // The list's storage, which stays put should f look up other types meanwhile.
        void* const* items = hit->all.data();
        const size_t n = hit->all.size();
        for (size_t i = 0; i < n; ++i) f(*static_cast<T*>(items[i]));
    }
    /// This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->transform_.parent())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// This object first, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (SceneObject* child : transform_.children())
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Where the object was built from, so that it can be copied; empty for code-made objects.
    const std::shared_ptr<const TemplateNode>& source() const { return source_; }
    void setSource(std::shared_ptr<const TemplateNode> s) { source_ = std::move(s); }

    bool destroyMarked() const { return destroyMarked_; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

private:
    friend class Scene;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    static bool IsDestroyMarked(const Component& c) {
        return c.behaviour_ && c.behaviour_->destroyMarked_;
    }
    /// Brings activeInHierarchy_ of this object and its subtree in line with the flags.
    void RefreshHierarchy();
    /// The components, or one's destroy mark, changed: lookups are made again.
    void ComponentsChanged();
    static void NoteLayerChange();

    // A lookup of GetComponent (single) or GetComponents by type: pointers to T, as void*.
    struct Found {
        const std::type_info* type;
        bool single;
        void* first;
        std::vector<void*> all;
    };
    mutable std::vector<Found> found_;

    Scene& scene_;
    std::string name_;
    std::string tag_ = kUntaggedTag;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyMarked_ = false;
    bool dontDestroyOnLoad_ = false;
    // Before the components, which may remove themselves as they are destroyed.
    std::vector<PoseWatcher*> poseWatchers_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const TemplateNode> source_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

inline bool Behaviour::isActiveAndEnabled() const { return activeAndEnabled_; }

}  // namespace engine
