// Tiled ground and ice, as every level lays them out, in windows of several sizes and shapes:
// the tiles meet, so no background shows between two of them.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "flow/LevelManager.h"

namespace {

// Draws each level's ground and ice strips alone over magenta, then samples the picture along
// every strip; a magenta sample means the background shows through. Seamless picks the strips by
// sprite, both for what stays visible and for what is measured. One session per window size walks
// through the levels, so the canvases hidden for one picture are switched on again before the next
// level opens. The picture must be rendered before any pixel is read.
bool Seamless(const engine::SpriteRenderer& sr) {
    return sr.tiled && sr.sprite &&
           (sr.sprite->resource == "sprites/ground.svg" ||
            sr.sprite->resource == "sprites/ice.svg");
}

TEST(GroundTilesTest, NoBackgroundShowsBetweenTilesAtAnyWindowSize) {
    // The final 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const engine::Color seam = engine::Color::Bytes(255, 0, 255);
    struct Size {
        int width, height;
    };
    for (Size size : {Size{540, 960}, {576, 1024}, {700, 900}, {1200, 700}, {960, 540}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        SessionOptions o;
        o.quietLog = true;
        o.ads = false;
        o.screenWidth = size.width;
        o.screenHeight = size.height;
        std::string why;
        auto session = GameSession::OpenLevel(o, 1, &why);
        ASSERT_NE(session, nullptr) << why;
        const int count = LevelManager::Instance()->countLevel();
        auto& scene = session->scene();
        const std::vector<engine::Canvas*> screens = scene.FindObjectsOfType<engine::Canvas>();
        int strips = 0;
        for (int n = 1; n <= count; ++n) {
            // OpenLevel has already opened level 1.
            if (n > 1) {
                for (auto* c : screens) c->gameObject().SetActive(true);
                ASSERT_TRUE(session->ReopenLevel(n, &why)) << why;
            }
            // The tiles alone, over a background no picture has.
            for (auto* c : screens) c->gameObject().SetActive(false);
            for (auto* sr : scene.FindObjectsOfType<engine::SpriteRenderer>())
                if (!Seamless(*sr)) sr->setEnabled(false);
            engine::Camera* camera = engine::Camera::main();
            ASSERT_NE(camera, nullptr);
            camera->backgroundColor = seam;
            // A picture of its own, as the window that opens on this level draws it.
            auto picture = engine::Offscreen::Create(size.width, size.height);
            ASSERT_TRUE(picture && picture->Render(scene));
            for (auto* sr : scene.FindObjectsOfType<engine::SpriteRenderer>()) {
                if (!sr->enabled() || !Seamless(*sr)) continue;
                ++strips;
                // Down the middle of the strip, along its length, short of its ends.
                const engine::Transform& t = sr->transform();
                const engine::Vec2 scale = t.lossyScale();
                // A mirrored object has a negative scale; its size must still be positive.
                const float w = sr->size.x * std::fabs(scale.x),
                            h = sr->size.y * std::fabs(scale.y);
                const float rad = t.rotationDegrees() * engine::kDeg2Rad;
                // The strip's own axes in the world: at 90 degrees right is (0, 1) and up is (-1,
                // 0). The longer side then decides which of them the samples follow.
                const engine::Vec2 right{std::cos(rad), std::sin(rad)}, up{-right.y, right.x};
                const engine::Vec2 along = h > w ? up : right;
                const float half = std::max(w, h) / 2;
                const engine::Vec2 centre = t.position().xy();
                const engine::Vec3 a = camera->WorldToScreenPoint({centre.x, centre.y, 0});
                // Two points one unit apart are projected, so their distance on the screen is the
                // number of pixels in a unit, whichever way the strip is turned.
                const engine::Vec3 b =
                    camera->WorldToScreenPoint({centre.x + along.x, centre.y + along.y, 0});
                const float pixelsPerUnit = std::hypot(b.x - a.x, b.y - a.y);
                int seams = 0, first = 0;
                // Quarter-pixel steps keep a gap one pixel wide from being stepped over, and two
                // pixels are left out at each end, where background may rightly show. At 50 pixels
                // per unit the step is 0.005 units and the margin 0.04.
                for (float d = -half + 2 / pixelsPerUnit; d <= half - 2 / pixelsPerUnit;
                     d += 0.25f / pixelsPerUnit) {
                    engine::Vec2 p = centre + along * d;
                    engine::Vec3 s = camera->WorldToScreenPoint({p.x, p.y, 0});
                    int x = static_cast<int>(std::lround(s.x)),
                        y = static_cast<int>(std::lround(s.y));
                    // A strip may run past the window's edge, where the picture has no pixel to
                    // read.
                    if (x < 0 || y < 0 || x >= size.width || y >= size.height) continue;
                    engine::Color got = picture->PixelAt(x, y);
                    // The three channel differences are added up, so a slightly rounded magenta
                    // still counts.
                    if (std::abs(got.r - seam.r) + std::abs(got.g - seam.g) +
                            std::abs(got.b - seam.b) <
                        0.06f) {
                        // Counts samples, not gaps: one gap can be hit several times, and only the
                        // first hit's x is kept for the message.
                        if (seams++ == 0) first = x;
                    }
                }
                EXPECT_EQ(seams, 0) << "level " << n << ", " << sr->gameObject().name()
                                    << ": background between its tiles, first at x " << first;
            }
        }
        // Summed over all levels of this window size; without it the test would pass if no strip
        // were ever found.
        EXPECT_GT(strips, count);
    }
}

}  // namespace
