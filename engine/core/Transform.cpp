/*
 * Stores each pose relative to the parent and works out world poses on demand. Setters go through
 * Touch, which draws a new number from one clock and stamps it on the transform and everything
 * below it, telling pose watchers on the way. A cached world pose carries the stamp it was made
 * under, so world() reuses it until the two differ.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>

#include "engine/core/ChangeCount.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
Vec2 RotateVec(Vec2 v, float deg) {
    float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

namespace {
ChangeCount g_parentChanges;
}  // namespace

uint64_t Transform::parentChanges() { return g_parentChanges.value(); }

void Transform::Touch(PoseChange how) {
    // One clock for every transform of every thread's scenes, so a newer change is larger.
    static std::atomic<uint64_t> clock{0};
    // Relaxed order is enough, as only distinct numbers are needed. The first stamp is 1, since a
    // new transform starts at 0.
    Stamp(clock.fetch_add(1, std::memory_order_relaxed) + 1, *this, how);
}

void Transform::Stamp(uint64_t stamp, const Transform& origin, PoseChange how) {
    // Set before the watchers run, so one that reads this object's world pose gets the new one.
    // Its descendants still carry their old stamps then. Watchers must not be added or removed
    // here during the walk.
    stamp_ = stamp;
    for (PoseWatcher* w : owner_.poseWatchers_) w->OnPoseChanged(origin, how);
    for (SceneObject* child : children_) child->transform().Stamp(stamp, origin, how);
}

Transform* Transform::parentTransform() const { return parent_ ? &parent_->transform() : nullptr; }

const Transform::WorldPose& Transform::world() const {
    const uint64_t stamp = hierarchyStamp();
    if (world_.stamp == stamp) return world_;
    // Worked out as the uncached walks did, step for step, so the numbers are the same.
    world_ = WorkOutWorld(parent_ ? &parent_->transform().worldWithTrig() : nullptr);
    return world_;
}

Transform::WorldPose Transform::WorkOutWorld(const WorldPose* parentWorld) const {
    WorldPose w;
    w.stamp = stamp_;
    w.degrees = localDegrees_;
    w.scale = localScale_;
    // Angles add up and scales multiply along the chain: a local 10 degrees under parents at 30
    // and 45 gives 85. The position needs only the direct parent, whose cos and sin must be ready.
    for (SceneObject* p = parent_; p; p = p->transform().parent_) {
        w.degrees += p->transform().localDegrees_;
        w.scale.x *= p->transform().localScale_.x;
        w.scale.y *= p->transform().localScale_.y;
    }
    w.position = parentWorld ? ToWorld(*parentWorld, localPosition_) : localPosition_;
    return w;
}

const Transform::WorldPose& Transform::worldWithTrig() const {
    const WorldPose& w = world();
    // world() replaces the whole record when it is stale, which clears trig too, so cos and sin
    // cannot outlive their angle.
    if (!w.trig) {
        const float r = w.degrees * kDeg2Rad;
        world_.cos = std::cos(r);
        world_.sin = std::sin(r);
        world_.trig = true;
    }
    return world_;
}

// Scales, turns, then shifts; z is only added. Local (1, 0) with scale 2, 90 degrees and origin
// (5, 5) becomes (2, 0), then (0, 2), then (5, 7).
Vec3 Transform::ToWorld(const WorldPose& w, Vec3 local) {
    Vec2 v{local.x * w.scale.x, local.y * w.scale.y};
    Vec2 p{v.x * w.cos - v.y * w.sin, v.x * w.sin + v.y * w.cos};
    return {w.position.x + p.x, w.position.y + p.y, w.position.z + local.z};
}

Vec3 Transform::ToLocal(const WorldPose& w, Vec3 world) {
    Vec3 origin = w.position;
    // Turned back by -degrees: cos is even and sin odd (bit for bit in libm), so this is
    // RotateVec(d, -w.degrees) without working them out again.
    Vec2 d{world.x - origin.x, world.y - origin.y};
    d = {d.x * w.cos + d.y * w.sin, d.y * w.cos - d.x * w.sin};
    Vec2 s = w.scale;
    // An axis scaled to zero cannot be inverted and yields 0 instead of a division by zero.
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, world.z - origin.z};
}

Vec3 Transform::TransformPoint(Vec3 local) const { return ToWorld(worldWithTrig(), local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const { return ToLocal(worldWithTrig(), world); }

Vec3 Transform::position() const { return parent_ ? world().position : localPosition_; }

void Transform::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->transform().InverseTransformPoint(world) : world);
}

void Transform::setPose(Vec3 world, float worldDeg) {
    if (!parent_) {
        localPosition_ = world;
        localDegrees_ = worldDeg;
        Touch(PoseChange::Moved);
        return;
    }
    // The parent's pose is what both setters would read: neither changes it. With it at hand
    // the new world pose is noted at once, as world() would work it out.
    const WorldPose& parentWorld = parent_->transform().worldWithTrig();
    localPosition_ = ToLocal(parentWorld, world);
    localDegrees_ = worldDeg - parentWorld.degrees;
    Touch(PoseChange::Moved);
    // Has to follow Touch: the pose copies stamp_, and under the old stamp the next world() would
    // discard it.
    world_ = WorkOutWorld(&parentWorld);
}

float Transform::rotationDegrees() const { return parent_ ? world().degrees : localDegrees_; }

void Transform::setRotationDegrees(float worldDeg) {
    setLocalRotationDegrees(worldDeg - (parent_ ? parent_->transform().rotationDegrees() : 0.0f));
}

Vec3 Transform::eulerAngles() const {
    // fmod keeps the sign, so -90 becomes 270 below. A tiny negative plus 360 can round to exactly
    // 360, which the last check turns into 0.
    float z = std::fmod(rotationDegrees(), 360.0f);
    if (z < 0) z += 360.0f;
    if (z >= 360.0f) z -= 360.0f;
    return {0, 0, z};
}

Vec2 Transform::lossyScale() const { return parent_ ? world().scale : localScale_; }

Vec2 Transform::right() const { return RotateVec({1, 0}, rotationDegrees()); }
Vec2 Transform::up() const { return RotateVec({0, 1}, rotationDegrees()); }

void Transform::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Read before the links change, while the old parent still defines the world pose.
    Vec3 worldPos = position();
    float worldDeg = rotationDegrees();
    if (parent_) {
        auto& siblings = parent_->transform().children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &owner_), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->transform().children_.push_back(&owner_);
    g_parentChanges.Note();
    Touch(PoseChange::Reparented);
    owner_.RefreshHierarchy();
    if (keepWorld) {
        // Both setters convert against the new parent. The local scale stays as it was, so the
        // world scale may change.
        setPosition(worldPos);
        setRotationDegrees(worldDeg);
    }
}

bool Transform::IsChildOf(const SceneObject& ancestor) const {
    // Starts at the object itself, which therefore counts as its own child.
    for (const SceneObject* o = &owner_; o; o = o->transform().parent_)
        if (o == &ancestor) return true;
    return false;
}

SceneObject* Transform::Find(const std::string& path) const {
    SceneObject* cur = &owner_;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        // Skipped parts leave the position unchanged, so "a//b" and "./a/b" lead to the same
        // object. Among children of equal name the first wins.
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
