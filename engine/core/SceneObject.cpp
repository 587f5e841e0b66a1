/*
 * Keeps the cached activation flags of objects and their behaviours in step with the hierarchy,
 * and forgets remembered component lookups when the components change. A flag change runs
 * downwards: each object combines its own switch with its parent's cached flag, passes the result
 * to its behaviours, then to its children.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/ChangeCount.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
ChangeCount g_layerChanges;
}  // namespace

void SceneObject::NoteLayerChange() { g_layerChanges.Note(); }

uint64_t SceneObject::layerChanges() { return g_layerChanges.value(); }

void SceneObject::RemovePoseWatcher(PoseWatcher* w) {
    poseWatchers_.erase(std::remove(poseWatchers_.begin(), poseWatchers_.end(), w),
                        poseWatchers_.end());
}

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool value) {
    if (value == activeSelf_) return;
    bool before = activeInHierarchy_;
    activeSelf_ = value;
    RefreshHierarchy();
    // Reported once the whole subtree is settled, and only if the effective flag changed:
    // switching an object under an inactive parent alters activeSelf_ alone.
    if (before != activeInHierarchy_) scene_.OnActivationChanged(*this, activeInHierarchy_);
}

void SceneObject::RefreshHierarchy() {
    const SceneObject* parent = transform_.parent();
    bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree already agrees with this object
    activeInHierarchy_ = now;
    for (auto& c : components_)
        if (Behaviour* b = c->behaviour_) b->activeAndEnabled_ = b->enabled_ && now;
    scene_.StructureChanged();
    for (SceneObject* child : transform_.children()) child->RefreshHierarchy();
}

void SceneObject::ComponentsChanged() {
    found_.clear();
    scene_.StructureChanged();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    if (Behaviour* b = c->behaviour_) b->activeAndEnabled_ = b->enabled_ && activeInHierarchy_;
    // Taken before the move; the component itself stays where it is when the pointer changes
    // hands.
    Component& ref = *c;
    components_.push_back(std::move(c));
    ComponentsChanged();
    scene_.OnComponentAttached(ref);
}

}  // namespace engine
