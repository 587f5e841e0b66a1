#pragma once
// What the first frame of a scene draws, made before there is anything to draw it on.
#include <memory>

struct SDL_Renderer;

namespace engine {

class Renderer;
class Scene;

/// The sprites a frame of the scene needs, rasterised, and its texts set, for a target of a
/// given size: made on any thread, without SDL's video, while nothing else uses the scene. The
/// window or picture that adopts it draws them at once; one of another size makes what it
/// lacks as usual.
class PreparedFrame {
public:
    /// As if the screen were width x height pixels (the scene's screen size is restored after).
    static std::unique_ptr<PreparedFrame> Make(Scene& scene, int width, int height);
    ~PreparedFrame();
    PreparedFrame(const PreparedFrame&) = delete;
    PreparedFrame& operator=(const PreparedFrame&) = delete;

    /// Makes what was prepared into textures of `target` (on its thread) and puts the renderer
    /// that holds them in `renderer`'s place, drawing as `renderer` did.
    void HandTo(std::unique_ptr<Renderer>& renderer, SDL_Renderer* target);

private:
    PreparedFrame();
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
