#include "flow/Level.h"

#include <sstream>

#include "actors/MainObjController.h"
#include "actors/Obstacles.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderRegistration.h"
#include "flow/TweenControl.h"
#include "services/AdManager.h"

using engine::Ref;

void Level::Init() {
    GetAllMain();
    GetAllObstacle();
    GetDesignedBodies();
    HoldDesignedBodies(true);
}

void Level::GetDesignedBodies() {
    _designedBodies.clear();
    std::vector<engine::SceneObject*> pending = {&gameObject()};
    while (!pending.empty()) {
        engine::SceneObject* o = pending.back();
        pending.pop_back();
        for (engine::SceneObject* child : o->transform().children()) pending.push_back(child);
        auto* body = o->GetComponent<engine::Body2D>();
        // Characters and obstacles have resets of their own, body type and all.
        if (!body || o->GetComponent<MainObjController>() || o->GetComponent<Obstacles>()) continue;
        _designedBodies.push_back({body, o->transform().localPosition(),
                                   o->transform().localRotationDegrees(), body->velocity(),
                                   body->angularVelocity(), body->bodyType(), body->constraints()});
    }
}

void Level::HoldDesignedBodies(bool hold) {
    // A plank that tipped while the player looked would show a level other than the one the
    // line was drawn for, and a solution drawn a second later would lose.
    for (DesignedBody& d : _designedBodies)
        if (d.body && d.type == engine::BodyType::Dynamic)
            d.body->setConstraints(hold ? engine::kFreezeAll : d.constraints);
}

void Level::GetAllMain() {
    // The whole scene is searched: the previous level must already be gone (the spawn step
    // runs 0.2 s after the previous level was destroyed).
    std::vector<Ref<MainObjController>> list;
    // A character counts if its parent exists and is active; one at the root of the scene is left
    // out.
    for (MainObjController* m : scene().FindObjectsOfType<MainObjController>()) {
        engine::SceneObject* parent = m->transform().parent();
        if (parent && parent->activeInHierarchy()) list.emplace_back(m);
    }
    _lstMainObj = std::move(list);
}

void Level::GetAllObstacle() {
    std::vector<Ref<Obstacles>> list;
    for (Obstacles* o : scene().FindObjectsOfType<Obstacles>()) list.emplace_back(o);
    _lstObstacle = std::move(list);
}

void Level::SetOnPlay(bool isPlay) {
    if (onPlay) onPlay->SetActive(isPlay);
    if (offPlay) offPlay->SetActive(!isPlay);
}

void Level::SetActiveEffect(bool isActi) {
    if (effectObj) effectObj->SetActive(isActi);
}

void Level::ActiveTutorial(bool value) {
    if (!hasTutorial) return;
    if (tutorial) tutorial->SetActive(value);
    if (lineTuto) lineTuto->SetActive(value);
}

bool Level::allPortalStop() const {
    for (auto& m : _lstMainObj) {
        // Missing characters and those without a body are passed over, so an empty list counts as
        // at rest. The bounds themselves pass: 1.0 is still enough, -1.2 is not.
        if (!m || !m->rb) continue;
        float vy = m->rb->velocity().y;
        if (vy > 1.0f || vy < -1.0f) return false;
    }
    return true;
}

bool Level::SeesawIsGood() {
    float z = objectForType ? objectForType->transform().localRotation().z : 0.0f;
    bool good = static_cast<double>(z) < -0.05;
    // A plain trace of a seesaw that is not tipped far enough; a pass says nothing.
    if (!good) {
        std::ostringstream line;
        line << "False " << z;
        engine::Log::Info(line.str());
    }
    return good;
}

void Level::SetStaticAll() {
    for (auto& m : _lstMainObj)
        if (m && m->rb) m->rb->setConstraints(engine::kFreezeAll);
    for (auto& o : _lstObstacle)
        if (o && o->rb) o->rb->setConstraints(engine::kFreezeAll);
}

void Level::ResetLevel() {
    if (_lstMainObj.empty()) GetAllMain();
    for (auto& m : _lstMainObj) {
        if (!m) continue;
        // Cancels a pending death or start step of this attempt, so one attempt resets once.
        TweenControl::GetInstance()->KillTween(&m->gameObject(), false);
        m->Reset(false);
    }
    SetOnPlay(false);
    if (thisLevelType == LevelType::SeesawBalance && objectForType) {
        if (auto* hinge = objectForType->GetComponent<engine::HingeJoint>())
            hinge->setUseMotor(false);
    }
    // Every other body as the template made it: a hinged plank level again, its joint at its
    // angle of rest, and nothing left moving, so that each retry starts as the first did.
    for (DesignedBody& d : _designedBodies) {
        if (!d.body) continue;
        engine::Transform& t = d.body->transform();
        t.setLocalPosition(d.localPosition);
        t.setLocalRotationDegrees(d.localRotation);
        d.body->setBodyType(d.type);
        d.body->setVelocity(d.velocity);
        d.body->setAngularVelocity(d.angularVelocity);
    }
    HoldDesignedBodies(true);
}

void Level::OnResetLevel(bool hasAds) {
    ResetLevel();
    SetActiveEffect(false);
    for (auto& o : _lstObstacle) {
        if (!o) continue;
        TweenControl::GetInstance()->KillTween(&o->gameObject(), false);
        o->Reset();
    }
    if (hasAds && AdManager::instance) AdManager::instance->showInterstitial();
    ActiveTutorial(true);
}

void Level::BindFields(engine::TypeRegistry& r) {
    engine::RegisterEnum<LevelType>(
        {{"Normal", 0}, {"Teleport", 1}, {"SeesawBalance", 2}, {"Touching", 3}});
    // A level cannot ask for more characters or targets than it can hold.
    const engine::Range counts{0, static_cast<double>(kMaxLevelObjects)};
    r.Register<Level>("Level")
        .Field("hasTutorial", &Level::hasTutorial)
        .Field("tutorial", &Level::tutorial)
        .Field("lineTuto", &Level::lineTuto)
        .Field("thisLevelType", &Level::thisLevelType)
        .Field("objectForType", &Level::objectForType)
        // What the counter shows and the checker plays through: a minute at most.
        .Field("maxTimeCount", &Level::maxTimeCount, engine::Range{1, 60})
        .Field("questionStr", &Level::questionStr)
        .Field("winStr", &Level::winStr)
        .Field("thisHintSpr", &Level::thisHintSpr)
        .Field("effectObj", &Level::effectObj)
        .Field("onPlay", &Level::onPlay)
        .Field("offPlay", &Level::offPlay)
        .Field("mainCount", &Level::mainCount, counts)
        .Field("enemyCount", &Level::enemyCount, counts)
        .Field("finishCount", &Level::finishCount, counts)
        .Field("material2D", &Level::material2D);
    engine::TemplateCaps caps;
    caps.objects = kMaxLevelObjects;
    caps.joints = kMaxLevelJoints;
    caps.points = kMaxLevelPoints;
    caps.jointTypes = {"HingeJoint"};
    caps.holder = "a level";
    engine::Templates::SetCaps("Level", caps);
}
