/*
 * Makes the drawing components and their fields known to the type registry, so that templates can
 * create them and fill them in by name.
 */
#include "drawing/DrawingRegistration.h"

#include "drawing/CameraController.h"
#include "drawing/DrawController.h"
#include "drawing/DrawingLayers.h"
#include "drawing/PointCheck.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"

// The quoted names are what templates refer to, so renaming a member must leave its string alone
// or change the templates too. A new public field stays out of templates' reach until it is listed
// here.
void RegisterDrawingTypes() {
    DefineDrawingLayerNames();
    auto& r = engine::TypeRegistry::Get();
    r.Register<DrawController>("DrawController")
        .Field("m_LineRenderer", &DrawController::m_LineRenderer)
        .Field("m_EdgeCollider2D", &DrawController::m_EdgeCollider2D)
        .Field("m_Rigidbody2D", &DrawController::m_Rigidbody2D)
        .Field("m_Camera", &DrawController::m_Camera)
        .Field("pointCheck", &DrawController::pointCheck)
        .Field("collider2DPhysic", &DrawController::collider2DPhysic)
        .Field("lineColor", &DrawController::lineColor)
        .Field("linePointsMinDistance", &DrawController::linePointsMinDistance)
        .Field("lineWidth", &DrawController::lineWidth)
        .Field("pointsMinDistance", &DrawController::pointsMinDistance);
    // No fields: the marker finds its body by itself in Awake.
    r.Register<PointCheck>("PointCheck");
    r.Register<CameraController>("CameraController")
        .Field("SizeSample", &CameraController::SizeSample)
        .Field("SizeWidthScreen", &CameraController::SizeWidthScreen)
        .Field("SizeHeightScreen", &CameraController::SizeHeightScreen)
        .Field("cam", &CameraController::cam);
}
