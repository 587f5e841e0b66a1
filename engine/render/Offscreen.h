#pragma once
// Pictures of a scene without a display: SDL's software renderer drawing into a surface.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/SdlHandles.h"

namespace engine {

class PreparedFrame;
class Renderer;
class Scene;

class Offscreen {
public:
    /// A width x height picture; null (and logged) when SDL cannot make one.
    static std::unique_ptr<Offscreen> Create(int width, int height);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    /// Draws the scene as it is now, as if the screen were this picture's size (the scene's
    /// screen size is restored afterwards). No frame of the scene is run.
    bool Render(Scene& scene);
    /// The next Render draws the whole picture, though little or nothing changed.
    void Invalidate();
    /// Writes the picture as a PNG file.
    bool SavePng(const std::string& path) const;
    /// The picture as the bytes of a PNG file; empty (logged) when it cannot be encoded.
    std::string EncodePng() const;
    /// The colour at a pixel, origin bottom-left like screen coordinates.
    Color PixelAt(int x, int y) const;
    int width() const;
    int height() const;
    /// The share of the picture's pixels the last Render drew again (0 when nothing changed,
    /// 1 when it was drawn whole).
    double lastRedrawnShare() const;
    /// Sprites the last Render rasterised or decoded.
    int lastRasters() const;
    /// Drawing commands the last Render took from its picture of what holds still.
    int lastFromStill() const;
    /// Render, rasterising at most `newSprites` of the sprites not drawn before (negative: all);
    /// returns how many it left out, or -1 when the picture could not be made.
    int RenderPartly(Scene& scene, int newSprites);
    /// Makes what the next Render draws (at most `newSprites` new sprites, negative: all)
    /// without drawing; returns how many it left for later.
    int Prepare(Scene& scene, int newSprites);

    /// Takes in what was made for its first picture; before it renders.
    void Adopt(std::unique_ptr<PreparedFrame> prepared);
    /// Sprite and text pictures held for drawing.
    size_t cachedPictures() const;

    /// Renders one picture of the scene to a PNG file; false (logged) on any failure.
    static bool RenderToPng(Scene& scene, int width, int height, const std::string& path);

private:
    Offscreen() = default;
    SurfacePtr surface_;
    RendererPtr sdl_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
