/*
 * Resolves a line's points to world space, a bad index counting as zero.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

Vec3 LineRenderer::WorldPosition(int i) const {
    Vec3 p = GetPosition(i);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace engine
