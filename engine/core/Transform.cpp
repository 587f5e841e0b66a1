#include "engine/core/Transform.h"

#include <algorithm>
#include <sstream>

#include "engine/core/SceneObject.h"

namespace engine {

namespace {
Vec2 RotateVec(Vec2 v, float deg) {
    float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void Transform::Touch() {
    static uint64_t clock = 0;  // main thread only, like the scene
    stamp_ = ++clock;
}

Transform* Transform::parentTransform() const { return parent_ ? &parent_->transform() : nullptr; }

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec2 s = lossyScale();
    float deg = rotationDegrees();
    Vec2 p = RotateVec({local.x * s.x, local.y * s.y}, deg);
    Vec3 origin = position();
    return {origin.x + p.x, origin.y + p.y, origin.z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 origin = position();
    Vec2 d = RotateVec({world.x - origin.x, world.y - origin.y}, -rotationDegrees());
    Vec2 s = lossyScale();
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, world.z - origin.z};
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transform().TransformPoint(localPosition_);
}

void Transform::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->transform().InverseTransformPoint(world) : world);
}

float Transform::rotationDegrees() const {
    float deg = localDegrees_;
    for (SceneObject* p = parent_; p; p = p->transform().parent_)
        deg += p->transform().localDegrees_;
    return deg;
}

void Transform::setRotationDegrees(float worldDeg) {
    setLocalRotationDegrees(worldDeg - (parent_ ? parent_->transform().rotationDegrees() : 0.0f));
}

Vec3 Transform::eulerAngles() const {
    float z = std::fmod(rotationDegrees(), 360.0f);
    if (z < 0) z += 360.0f;
    if (z >= 360.0f) z -= 360.0f;
    return {0, 0, z};
}

Vec2 Transform::lossyScale() const {
    Vec2 s = localScale_;
    for (SceneObject* p = parent_; p; p = p->transform().parent_) {
        s.x *= p->transform().localScale_.x;
        s.y *= p->transform().localScale_.y;
    }
    return s;
}

Vec2 Transform::right() const { return RotateVec({1, 0}, rotationDegrees()); }
Vec2 Transform::up() const { return RotateVec({0, 1}, rotationDegrees()); }

void Transform::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    Vec3 worldPos = position();
    float worldDeg = rotationDegrees();
    if (parent_) {
        auto& siblings = parent_->transform().children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &owner_), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->transform().children_.push_back(&owner_);
    Touch();
    owner_.RefreshHierarchy();
    if (keepWorld) {
        setPosition(worldPos);
        setRotationDegrees(worldDeg);
    }
}

bool Transform::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = &owner_; o; o = o->transform().parent_)
        if (o == &ancestor) return true;
    return false;
}

SceneObject* Transform::Find(const std::string& path) const {
    SceneObject* cur = &owner_;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty() || part == ".") continue;
        SceneObject* next = nullptr;
        for (SceneObject* c : cur->transform().children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

}  // namespace engine
