/*
 * Connects the physics components to the template reader. Registration gives each type its field
 * names, with a range where one applies, and either a setter lambda or a plain member to write.
 * Setters go through the component's own methods, so a change reaches whatever those methods
 * update; plain members are picked up when the component next reads them. Material fields pass
 * through the codec, which keeps one instance per name for as long as the program runs.
 */
#include "engine/physics/PhysicsRegistration.h"

#include <map>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/SurfaceEffector.h"

namespace engine {

namespace {
// The fields shared by the box, circle, polygon and edge colliders. T is the concrete collider, so
// the lambdas call its setters without a cast.
template <class T>
void ColliderFields(TypeRegistry::Builder<T> b) {
    b.template Setter<bool>("isTrigger", [](T& c, const bool& v) { c.setIsTrigger(v); })
        .template Setter<Vec2>("offset", [](T& c, const Vec2& v) { c.setOffset(v); })
        .template Setter<float>(
            "density", [](T& c, const float& v) { c.setDensity(v); }, kNonNegative)
        .template Setter<PhysicsMaterialRef>(
            "material", [](T& c, const PhysicsMaterialRef& m) { c.setSharedMaterial(m); });
}
}  // namespace

using nlohmann::json;

void FieldCodec<PhysicsMaterialRef>::Read(const json& j, PhysicsMaterialRef& out,
                                          FieldContext& ctx) {
    // Null clears the reference, so a template can take a material away again.
    if (j.is_null()) {
        out.reset();
        return;
    }
    // Fail must not return: the lookups below need an object.
    if (!j.is_object()) ctx.Fail("a material {\"name\", \"friction\", \"bounciness\"} or null", j);
    // Materials with the same name share one instance, as shared materials do.
    static std::map<std::string, PhysicsMaterialRef> shared;
    std::string name = j.value("name", std::string());
    // Values are gathered in a new material first, so a bad key fails before the shared instance
    // or the output is touched. Keys left out keep the struct's defaults, friction 0.4 and
    // bounciness 0.
    auto m = std::make_shared<PhysicsMaterial2D>();
    m->name = name;
    for (auto& [k, v] : j.items()) {
        if (k == "name") {
            if (!v.is_string()) ctx.Fail("a string for the material name", v);
        } else if (k == "friction" || k == "bounciness") {
            double number = 0;
            // The range test is made on the double, before the value is narrowed to float.
            if (!FieldNumber(v, number) || number < 0)
                ctx.Fail("a number of 0 or more for " + k, v);
            (k == "friction" ? m->friction : m->bounciness) = static_cast<float>(number);
        } else {
            ctx.Fail("only name, friction and bounciness in a material", j);
        }
    }
    if (!name.empty()) {
        // emplace leaves an existing entry alone, so when added is false, it points at the
        // instance handed out earlier and m only carries the new numbers.
        auto [it, added] = shared.emplace(name, m);
        if (!added) {
            // Equal numbers skip MarkChanged, so reading the same material for many objects does
            // not make colliders refresh.
            if (it->second->friction != m->friction ||
                it->second->bounciness != m->bounciness) {
                // Written in place, not replaced, because bodies and colliders already hold this
                // pointer. The last definition read wins for all of them: "ice" read with friction
                // 0.1 and later with 0.3 leaves every user at 0.3.
                it->second->friction = m->friction;
                it->second->bounciness = m->bounciness;
                PhysicsMaterial2D::MarkChanged();
            }
        }
        out = it->second;
    } else {
        // Without a name there is nothing to share by, so each read yields its own instance.
        out = m;
    }
}

void RegisterPhysicsTypes() {
    // The numbers must match the BodyType enumerators.
    RegisterEnum<BodyType>({{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
    auto& r = TypeRegistry::Get();
    r.Register<Body2D>("Body2D")
        .Setter<BodyType>("bodyType", [](Body2D& b, const BodyType& t) { b.setBodyType(t); })
        .Setter<float>("gravityScale", [](Body2D& b, const float& v) { b.setGravityScale(v); })
        .Setter<float>(
            "mass", [](Body2D& b, const float& v) { b.setMass(v); }, kPositive)
        .Setter<bool>("useAutoMass", [](Body2D& b, const bool& v) { b.setUseAutoMass(v); })
        .Setter<float>(
            "linearDrag", [](Body2D& b, const float& v) { b.setLinearDrag(v); }, kNonNegative)
        .Setter<float>(
            "angularDrag", [](Body2D& b, const float& v) { b.setAngularDrag(v); }, kNonNegative)
        .Setter<bool>("continuous", [](Body2D& b, const bool& v) { b.setContinuous(v); })
        .Setter<int>(
            "constraints", [](Body2D& b, const int& v) { b.setConstraints(v); },
            Range{kFreezeNone, kFreezeAll})
        .Setter<Vec2>("velocity", [](Body2D& b, const Vec2& v) { b.setVelocity(v); })
        .Setter<float>("angularVelocity",
                       [](Body2D& b, const float& v) { b.setAngularVelocity(v); })
        .Setter<PhysicsMaterialRef>(
            "material", [](Body2D& b, const PhysicsMaterialRef& m) { b.setSharedMaterial(m); });

    // The builder is kept in a variable because ColliderFields returns nothing to chain on; the
    // collider's own fields are added after the common ones.
    auto box = r.Register<BoxCollider>("BoxCollider");
    ColliderFields(box);
    box.Setter<Vec2>(
           "size", [](BoxCollider& c, const Vec2& v) { c.setSize(v); }, kPositive)
        .Setter<float>(
            "edgeRadius", [](BoxCollider& c, const float& v) { c.setEdgeRadius(v); }, kNonNegative);
    auto circle = r.Register<CircleCollider>("CircleCollider");
    ColliderFields(circle);
    circle.Setter<float>(
        "radius", [](CircleCollider& c, const float& v) { c.setRadius(v); }, kPositive);
    auto poly = r.Register<PolygonCollider>("PolygonCollider");
    ColliderFields(poly);
    poly.Setter<std::vector<Vec2>>(
        "points", [](PolygonCollider& c, const std::vector<Vec2>& v) { c.setPoints(v); });
    auto edge = r.Register<EdgeCollider>("EdgeCollider");
    ColliderFields(edge);
    edge.Setter<std::vector<Vec2>>(
            "points", [](EdgeCollider& c, const std::vector<Vec2>& v) { c.setPoints(v); })
        .Setter<float>(
            "edgeRadius", [](EdgeCollider& c, const float& v) { c.setEdgeRadius(v); },
            kNonNegative);

    // Anchors are plain members that Create reads, so writing them does not move a joint that
    // already exists. The limit fields do reach a live joint, through PreStep.
    r.Register<HingeJoint>("HingeJoint")
        .Field("connectedBody", &HingeJoint::connectedBody)
        .Field("anchor", &HingeJoint::anchor)
        .Field("connectedAnchor", &HingeJoint::connectedAnchor)
        .Field("autoConfigureConnectedAnchor", &HingeJoint::autoConfigureConnectedAnchor)
        .Setter<bool>("useMotor", [](HingeJoint& h, const bool& v) { h.setUseMotor(v); })
        .Setter<float>("motorSpeed",
                       [](HingeJoint& h, const float& v) {
                           // setMotor replaces both motor values, so the current pair is read, one
                           // half changed and the whole written back. Speed 90 followed by torque
                           // 50 gives {90, 50}, and the reverse order gives the same. Speed has no
                           // range because its sign picks the direction.
                           auto m = h.motor();
                           m.motorSpeed = v;
                           h.setMotor(m);
                       })
        .Setter<float>(
            "maxMotorTorque",
            [](HingeJoint& h, const float& v) {
                auto m = h.motor();
                m.maxMotorTorque = v;
                h.setMotor(m);
            },
            kNonNegative)
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("lowerAngle", &HingeJoint::lowerAngle)
        .Field("upperAngle", &HingeJoint::upperAngle);
    // Plain members suffice here: ContactTracker reads both in PreSolve each time it handles a
    // contact driven by the effector.
    r.Register<SurfaceEffector>("SurfaceEffector")
        .Field("speed", &SurfaceEffector::speed)
        .Field("forceScale", &SurfaceEffector::forceScale);
}

}  // namespace engine
