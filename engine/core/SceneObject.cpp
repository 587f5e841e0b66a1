#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->transform_.parent())
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool value) {
    if (value == activeSelf_) return;
    bool before = activeInHierarchy();
    activeSelf_ = value;
    bool after = activeInHierarchy();
    if (before != after) scene_.OnActivationChanged(*this, after);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    scene_.OnComponentAttached(ref);
}

bool SceneObject::IsDestroyMarked(const Component& c) {
    auto* b = dynamic_cast<const Behaviour*>(&c);
    return b && b->destroyMarked_;
}

}  // namespace engine
