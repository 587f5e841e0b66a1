#include "util/FunctionCommon.h"

#include "engine/core/Scene.h"

void FunctionCommon<>::DeleteAllChild(engine::SceneObject& target) {
    // Collect first: destruction happens at the end of the frame, but the list must not depend
    // on what the destroy calls do to the hierarchy.
    std::vector<engine::SceneObject*> children = target.transform().children();
    for (engine::SceneObject* c : children) target.scene().Destroy(c);
}

void FunctionCommon<>::DeleteAllChild(engine::Component& target) {
    DeleteAllChild(target.gameObject());
}
