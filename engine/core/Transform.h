#pragma once
// Position (with z), rotation about z and scale of a scene object, relative to its parent.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class Transform;

/// What changed on the transform a change started at.
enum class PoseChange : uint8_t {
    Moved,       // its position or rotation
    Scaled,      // its scale
    Reparented,  // its parent
};

/// Told whenever the world pose of an object it watches changes (its own transform or one of
/// its parents' moved, turned, scaled or was re-parented): `origin` is the transform the change
/// was made on, the watched object's own or one above it.
class PoseWatcher {
public:
    virtual void OnPoseChanged(const Transform& origin, PoseChange how) = 0;

protected:
    ~PoseWatcher() = default;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        Touch(PoseChange::Moved);
    }
    /// Local rotation about z, degrees (any range; not normalised).
    float localRotationDegrees() const { return localDegrees_; }
    void setLocalRotationDegrees(float deg) {
        localDegrees_ = deg;
        Touch(PoseChange::Moved);
    }
    Quat localRotation() const { return Quat::FromZDegrees(localDegrees_); }
    void setLocalRotation(Quat q) { setLocalRotationDegrees(q.ZDegrees()); }
    Vec2 localScale() const { return localScale_; }
    void setLocalScale(Vec2 s) {
        localScale_ = s;
        Touch(PoseChange::Scaled);
    }

    Vec3 position() const;
    void setPosition(Vec3 world);
    /// setPosition(world) and setRotationDegrees(worldDeg) as one change.
    void setPose(Vec3 world, float worldDeg);
    /// World rotation about z, degrees.
    float rotationDegrees() const;
    void setRotationDegrees(float worldDeg);
    Quat rotation() const { return Quat::FromZDegrees(rotationDegrees()); }
    void setRotation(Quat q) { setRotationDegrees(q.ZDegrees()); }
    /// World Euler angles (x, y, z) in degrees, z normalised to [0, 360).
    Vec3 eulerAngles() const;
    Vec2 lossyScale() const;

    /// World-space unit axes.
    Vec2 right() const;
    Vec2 up() const;

    /// Turns the object about its own z axis.
    void Rotate(float degrees) { setLocalRotationDegrees(localDegrees_ + degrees); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    SceneObject* parent() const { return parent_; }
    Transform* parentTransform() const;
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    /// Re-parents; with keepWorld the world pose is kept, else the local one.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    /// Counts re-parentings of every transform of every scene.
    static uint64_t parentChanges();
    bool IsChildOf(const SceneObject& ancestor) const;
    SceneObject* Find(const std::string& path) const;

    /// Changes whenever this transform or one of its parents changes (pose, scale, parent), so
    /// that a cache of anything computed from the world pose can tell when it is stale.
    uint64_t hierarchyStamp() const { return stamp_; }

private:
    friend class Scene;
    void Touch(PoseChange how);
    void Stamp(uint64_t stamp, const Transform& origin, PoseChange how);
    /// The world pose, remembered until hierarchyStamp() changes.
    struct WorldPose {
        uint64_t stamp = UINT64_MAX;
        Vec3 position;
        float degrees = 0;
        Vec2 scale;
        bool trig = false;       // cos and sin worked out (only points need them)
        float cos = 1, sin = 0;  // of degrees
    };
    const WorldPose& world() const;
    /// The world pose from the local one and the parent's world pose (null for a root).
    WorldPose WorkOutWorld(const WorldPose* parentWorld) const;
    static Vec3 ToWorld(const WorldPose& w, Vec3 local);
    static Vec3 ToLocal(const WorldPose& w, Vec3 world);
    /// world() with its cos and sin.
    const WorldPose& worldWithTrig() const;
    mutable WorldPose world_;
    SceneObject& owner_;
    Vec3 localPosition_{};
    float localDegrees_ = 0;
    Vec2 localScale_{1, 1};
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    // From one clock for every transform; a change stamps the transform and everything below it.
    uint64_t stamp_ = 0;
};

}  // namespace engine
