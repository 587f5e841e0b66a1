#pragma once
// The window's start-up work before the first frame: what the first frames draw is rasterised
// and the scene's sounds are decoded, a few at a time. When that takes long enough to be seen,
// the scene's loading bar comes up and follows it, and goes once the work is done.
#include <functional>

#include "engine/core/Scene.h"

class StartupLoader {
public:
    /// The bar shows only once the work has taken this long (seconds), so a fast start shows
    /// no flash of it.
    static constexpr double kShowAfter = 0.15;
    static constexpr int kRastersPerStep = 3;   // while the bar shows: it moves in small steps
    static constexpr int kPreparedPerStep = 8;  // before: rasterised side by side
    /// The object holding the LoadingBar; inactive in the layout.
    static constexpr const char* kPanelName = "LoadingPanel";

    struct Hooks {
        std::function<double()> now;  // seconds, any origin
        /// Draws the scene rasterising at most that many new sprites (negative: all); returns
        /// how many it left out.
        std::function<int(int newSprites)> draw;
        std::function<bool()> show;  // presents what was drawn; false: stop (quit)
        /// Like draw, but only makes what a draw needs (used while nothing is shown); optional.
        std::function<int(int newSprites)> prepare;
    };

    /// Does the work; returns whether the bar was shown.
    static bool Run(engine::Scene& scene, const Hooks& hooks);
};
