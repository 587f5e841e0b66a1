#pragma once
// A scene with a physics world and helpers to put bodies and colliders in it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine;

/// Writes the contact hooks it receives as "enter:Other", "exit:Other", "trigger:Other" (the
/// other side's object name), and runs `onEnter` on entering.
class ContactLog : public Behaviour {
public:
    std::vector<std::string> lines;
    std::vector<Collision2D> enters;
    std::function<void(const Collision2D&)> onEnter;

    void OnCollisionEnter(const Collision2D& c) override {
        lines.push_back("enter:" + NameOf(c));
        enters.push_back(c);
        if (onEnter) onEnter(c);
    }
    void OnCollisionExit(const Collision2D& c) override { lines.push_back("exit:" + NameOf(c)); }
    void OnTriggerEnter(Collider& other) override {
        lines.push_back("trigger:" + other.gameObject().name());
    }

private:
    static std::string NameOf(const Collision2D& c) {
        return c.gameObject ? c.gameObject->name() : "?";
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    Scene scene{false};
    PhysicsWorld& world = PhysicsWorld::Of(scene);

    SceneObject* Object(const std::string& name, Vec2 pos, SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->transform().setLocalPosition({pos.x, pos.y, 0});
        return o;
    }
    Body2D* Body(SceneObject* o, BodyType type = BodyType::Dynamic) {
        auto* b = o->AddComponent<Body2D>();
        b->setBodyType(type);
        return b;
    }
    BoxCollider* Box(SceneObject* o, Vec2 size) {
        auto* c = o->AddComponent<BoxCollider>();
        c->setSize(size);
        return c;
    }
    CircleCollider* Circle(SceneObject* o, float radius) {
        auto* c = o->AddComponent<CircleCollider>();
        c->setRadius(radius);
        return c;
    }
    /// A static floor 20 wide whose top is at y = 0.
    BoxCollider* Ground() { return Box(Object("Ground", {0, -0.5f}), {20, 1}); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.FixedStepOnce();
    }
};

}  // namespace physics_test
