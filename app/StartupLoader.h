#pragma once
// The window's start-up work before the first frame: what the first frames draw is rasterised
// and the scene's sounds are decoded, a few at a time. When that takes long enough to be seen,
// the scene's loading bar comes up and follows it, and goes once the work is done.
#include <functional>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

class StartupLoader {
public:
    /// The bar shows only once the work has taken this long (seconds), so a fast start shows
    /// no flash of it.
    static constexpr double kShowAfter = 0.15;
    static constexpr int kRastersPerStep = 3;
    /// The object holding the LoadingBar; inactive in the layout.
    static constexpr const char* kPanelName = "LoadingPanel";

    struct Hooks {
        std::function<double()> now;  // seconds, any origin
        std::function<bool()> show;   // presents what the renderer drew; false: stop (quit)
    };

    /// Does the work; returns whether the bar was shown.
    static bool Run(engine::Scene& scene, engine::Renderer& renderer, const Hooks& hooks);
};
