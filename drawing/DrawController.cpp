/*
 * Turns pointer input into one drawn line and hands it to the physics. Update reads the button
 * each frame, and BeginDrag, OnDrag and EndDrag set isDrag and isDrawing from it. While isDrawing
 * holds, FixedUpdate pulls the pointCheck marker towards the pointer and AddPoint records the
 * marker's place in m_Points, the line renderer and the edge collider. Releasing with two points
 * or more on a live level fixes the line, frees the body and starts the level and its countdown.
 * InitDrag prepares a new line and has to run before the first stroke; Start sees to that.
 */
#include "drawing/DrawController.h"

#include <cmath>

#include "drawing/DrawingLayers.h"
#include "drawing/PointCheck.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "flow/CountDown.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "screens/UIController.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// A lag of 0.5 units asks for 35 units per second; a lag of 1 unit or more is held at 70.
constexpr float kFollowSpeed = 70;  // world units per second, and the gain per unit of lag
constexpr float kBeginCheckRadius = 0.1f;
constexpr float kDragCheckRadius = 0.08f;

bool IsForbiddenLayer(int layer) { return layer == kNoDrawZoneLayer || layer == kNoDrawBodyLayer; }

// EndDrag sets played when it releases a line, so no second stroke is taken while the first is in
// play.
bool GameBlocksDrawing() {
    GameController* gc = GameController::Instance();
    return gc->finish() || gc->pause() || gc->played();
}

// A level that is still being played: not yet spawned, or already marked for destruction by
// the next spawn, does not count.
Level* LiveLevel() {
    Level* level = LevelManager::Instance()->curLevel();
    if (!level || level->gameObject().destroyMarked()) return nullptr;
    return level;
}

}  // namespace

// References set beforehand are kept and the CreateDefault methods fill in the missing ones, so
// that InitDrag has its components to work on when Start runs.
void DrawController::Awake() {
    if (!m_LineRenderer) CreateDefaultLineRenderer();
    if (!m_EdgeCollider2D) CreateDefaultEdgeCollider2D();
    if (!m_Camera) m_Camera = engine::Camera::main();
    if (m_Rigidbody2D) {
        m_Rigidbody2D->setBodyType(engine::BodyType::Static);
    } else {
        CreateDefaultRigidbody2D();
    }
    m_Points.clear();
}

void DrawController::Start() { InitDrag(); }

void DrawController::CreateDefaultLineRenderer() {
    auto* lr = gameObject().AddComponent<engine::LineRenderer>();
    m_LineRenderer = lr;
    lr->setPositionCount(0);
    lr->materialName = "Sprites/Default";
    lr->colorGradient =
        engine::Gradient{{{0, engine::Color::Black()}, {1, engine::Color::Black()}}};
    lr->startWidth = 0.1f;
    lr->endWidth = 0.1f;
    lr->useWorldSpace = true;
}

void DrawController::CreateDefaultEdgeCollider2D() {
    m_EdgeCollider2D = gameObject().AddComponent<engine::EdgeCollider>();
}

void DrawController::CreateDefaultRigidbody2D() {
    auto* body = gameObject().AddComponent<engine::Body2D>();
    m_Rigidbody2D = body;
    body->setGravityScale(0);
}

// Puts back more than Reset does: EndDrag leaves the renderer in local space, drawed true and the
// edge radius at 0.6 of the width. SetLineWidth also sets the radius that AddCirleCollider gives
// the end caps.
void DrawController::InitDrag() {
    Reset();
    if (lineRenderer()) lineRenderer()->useWorldSpace = true;
    if (pointCheck) pointCheck->gameObject().SetActive(true);
    UsePhysics(false);
    SetLineColor(lineColor);
    pointsMinDistance = linePointsMinDistance;
    SetLineWidth(lineWidth);
    if (edgeCollider2D()) edgeCollider2D()->setEnabled(true);
    drawed = false;
}

void DrawController::Reset() {
    if (lineRenderer()) lineRenderer()->setPositionCount(0);
    m_Points.clear();
    if (edgeCollider2D()) edgeCollider2D()->setPoints({Vec2{0, 0}, Vec2{0, 0}});
    if (rigidbody2D()) rigidbody2D()->setBodyType(engine::BodyType::Static);
    pointsCount = 0;
    if (pointCheck) pointCheck->gameObject().SetActive(true);
    isDrawing = false;
    beginFail = false;
    // The end caps of the previous line, out of the world at once: a reset between frames is
    // followed by a physics step before the destruction is done.
    for (engine::CircleCollider* c : gameObject().GetComponents<engine::CircleCollider>()) {
        c->setEnabled(false);
        scene().Destroy(c);
    }
}

void DrawController::UsePhysics(bool usePhysics) {
    if (rigidbody2D()) rigidbody2D()->setIsKinematic(!usePhysics);
}

void DrawController::SetLineColor(const engine::Gradient& color) {
    if (lineRenderer()) lineRenderer()->colorGradient = color;
}

void DrawController::SetLineWidth(float width) {
    if (lineRenderer()) {
        lineRenderer()->startWidth = width;
        lineRenderer()->endWidth = width;
    }
    circleColliderRadius = width * 0.5f;
    if (edgeCollider2D()) edgeCollider2D()->setEdgeRadius(width * 0.5f);
}

void DrawController::DisableCol() {
    if (rigidbody2D()) rigidbody2D()->setBodyType(engine::BodyType::Static);
}

void DrawController::Update() {
    if (GameBlocksDrawing()) return;
    const engine::Input& input = scene().input();
    if (input.GetMouseButtonDown()) BeginDrag();
    if (input.GetMouseButton()) OnDrag();
    if (input.GetMouseButtonUp()) EndDrag();
}

void DrawController::BeginDrag() {
    engine::PhysicsMaterialRef material;
    if (Level* level = LevelManager::Instance()->curLevel()) {
        material = level->material2D;
    } else {
        engine::Log::Info("DrawController: no current level, the line takes its own material");
    }
    // The level's material wins; collider2DPhysic serves when there is no level or the level has
    // no material.
    const engine::PhysicsMaterialRef& used = material ? material : collider2DPhysic;
    if (rigidbody2D()) rigidbody2D()->setSharedMaterial(used);
    if (edgeCollider2D()) edgeCollider2D()->setSharedMaterial(used);

    // While drawing, world coordinates and the line's local coordinates coincide.
    transform().setPosition({0, 0, 0});
    transform().setLocalRotationDegrees(0);

    Vec3 pointer = MousePosition();
    if (pointCheck) pointCheck->transform().setPosition({pointer.x, pointer.y, 0});
    isDrag = true;
    // The press is tested with a wider circle than the drag, 0.1 against 0.08. A press touching a
    // forbidden area only with the outer ring sets beginFail, and OnDrag then puts the marker back
    // under the pointer. One that also touches with the inner circle is stopped by OnDrag before
    // that step.
    if (TouchesForbiddenArea(kBeginCheckRadius)) beginFail = true;
}

void DrawController::OnDrag() {
    if (!isDrag) return;
    isDrawing = true;
    if (TouchesForbiddenArea(kDragCheckRadius)) {
        // Stopped until the finger lifts; the points so far are kept.
        isDrag = false;
        isDrawing = false;
        return;
    }
    if (beginFail) {
        if (pointCheck) pointCheck->transform().setPosition(MousePosition());
        beginFail = false;
    }
    isDrawing = true;
}

void DrawController::EndDrag() {
    isDrag = false;
    // Without a live level there is nothing to start: the stroke goes the way of a tap.
    if (m_Points.size() < 2 || !LiveLevel()) {
        Reset();
        return;
    }
    // The caps get half the line's width as radius: 0.05 for a width of 0.1, while the edge
    // between them is widened to 0.06.
    AddCirleCollider(m_Points.front());
    AddCirleCollider(m_Points.back());
    if (edgeCollider2D()) edgeCollider2D()->setEdgeRadius(lineWidth * 0.6f);
    drawed = true;
    // The stored points are world positions. The renderer switches to local space below, so the
    // transform must first be at the origin and unturned, or the line would jump.
    transform().setLocalRotationDegrees(0);
    transform().setPosition({0, 0, 0});
    if (pointCheck) pointCheck->gameObject().SetActive(false);
    // From now on the drawn line moves and turns with the body.
    if (lineRenderer()) lineRenderer()->useWorldSpace = false;
    UsePhysics(true);
    GameController::Instance()->setPlayed(true);
    LevelManager::Instance()->StartLevel();
    isDrawing = false;
    int t = LevelManager::Instance()->MaxTimeCountDown();
    CountDown* countDown = CountDown::Instance();
    countDown->endGame = false;
    countDown->timer = static_cast<float>(t);
    UIController::Instance()->SetCounterText(t);
}

// Points are taken here and not in Update, which ties their number to the physics steps instead of
// the frame rate.
void DrawController::FixedUpdate() {
    if (GameBlocksDrawing()) return;
    UIController* ui = UIController::Instance();
    if (ui->GetStatusPopUpTip() || ui->NoInternetShowed() || !isDrawing) return;
    MoveFollowTarget(kFollowSpeed);
    if (pointCheck) AddPoint(pointCheck->transform().position().xy());
}

void DrawController::MoveFollowTarget(float speed) {
    if (!pointCheck || !pointCheck->rb) return;
    engine::Body2D& body = *pointCheck->rb;
    Vec2 p = body.position();
    body.MovePosition(p + VecTarget(speed) * scene().time().fixedDeltaTime);
}

Vec2 DrawController::VecTarget(float speed) const {
    Vec2 p = pointCheck && pointCheck->rb ? pointCheck->rb->position() : Vec2{};
    return Vec2::ClampMagnitude((MousePosition().xy() - p) * speed, speed);
}

Vec3 DrawController::MousePosition() const {
    engine::Camera* cam = m_Camera ? m_Camera.get() : engine::Camera::main();
    Vec2 screen = scene().input().mousePosition();
    if (!cam) return {screen.x, screen.y, 0};
    // For a camera looking along z, its distance from the plane z = 0 is the depth that puts the
    // converted point in the plane where the line is drawn.
    float depth = std::abs(cam->transform().position().z);
    return cam->ScreenToWorldPoint({screen.x, screen.y, depth});
}

// Tests the place under the pointer, not the marker, which may lag behind it.
bool DrawController::TouchesForbiddenArea(float radius) const {
    Vec2 center = MousePosition().xy();
    for (engine::Collider* c : engine::PhysicsWorld::Of(scene()).OverlapCircleAll(center, radius))
        if (IsForbiddenLayer(c->gameObject().layer())) return true;
    return false;
}

void DrawController::AddPoint(Vec2 newPoint) {
    // The count is tested first because GetLastPoint reads index pointsCount - 1, which would be
    // -1 for an empty line. pointsCount and m_Points must grow together.
    if (pointsCount > 0 && Vec2::Distance(newPoint, GetLastPoint()) < pointsMinDistance) return;
    if (pointsCount >= kMaxLinePoints) {
        // The line is as long as it may be: it stops here until the finger lifts.
        isDrag = false;
        isDrawing = false;
        return;
    }
    pointsCount += 1;
    if (lineRenderer()) {
        lineRenderer()->setPositionCount(pointsCount);
        lineRenderer()->SetPosition(pointsCount - 1, {newPoint.x, newPoint.y, 0});
    }
    m_Points.push_back(newPoint);
    // One point makes no edge; until the second arrives the collider keeps the two points at the
    // origin that Reset gave it.
    if (edgeCollider2D() && m_Points.size() >= 2) edgeCollider2D()->setPoints(m_Points);
    // Tested for equality, so the tutorial is switched off once in a stroke, when the line first
    // has a length.
    if (pointsCount == 2) {
        if (Level* level = LiveLevel()) level->ActiveTutorial(false);
    }
}

Vec2 DrawController::GetLastPoint() const {
    return lineRenderer() ? lineRenderer()->GetPosition(pointsCount - 1).xy() : Vec2{};
}

void DrawController::AddCirleCollider(Vec2 point) {
    auto* circle = gameObject().AddComponent<engine::CircleCollider>();
    circle->setOffset(point);
    circle->setRadius(circleColliderRadius);
}
