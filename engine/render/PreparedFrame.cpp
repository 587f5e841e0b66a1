/*
 * Runs a renderer that has no target over a scene, so that sprites and texts are ready as
 * surfaces, and later hands that renderer to a real SDL target.
 */
#include "engine/render/PreparedFrame.h"

#include "engine/core/Scene.h"
#include "engine/render/internal/Renderer.h"

namespace engine {

PreparedFrame::PreparedFrame() = default;
PreparedFrame::~PreparedFrame() = default;

std::unique_ptr<PreparedFrame> PreparedFrame::Make(Scene& scene, int width, int height) {
    std::unique_ptr<PreparedFrame> prepared(new PreparedFrame());
    prepared->renderer_ = Renderer::Ahead(width, height);
    Input& in = scene.input();
    const int w = in.screenWidth, h = in.screenHeight;
    in.screenWidth = width;
    in.screenHeight = height;
    prepared->renderer_->Prepare(scene, -1);
    in.screenWidth = w;
    in.screenHeight = h;
    return prepared;
}

void PreparedFrame::HandTo(std::unique_ptr<Renderer>& renderer, SDL_Renderer* target) {
    // After one handover renderer_ is empty, so a second call changes nothing.
    if (!renderer_) return;
    renderer_->Attach(target);
    // Read before the move below destroys the old renderer.
    if (renderer) renderer_->setRetainsFrame(renderer->retainsFrame());
    renderer = std::move(renderer_);
}

}  // namespace engine
