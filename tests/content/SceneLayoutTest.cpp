// The layout of content/scene.json: what a player reads is not covered and not pressed against
// a border. Rectangles are compared in reference pixels, so no panel needs to be open.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/render/TextMetrics.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Rect;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

class SceneLayoutTest : public ::testing::Test {
protected:
    SceneLayoutTest() : session(Options()) {}
    static SessionOptions Options() {
        SessionOptions o;
        o.quietLog = true;
        return o;
    }
    static Rect RectOf(const engine::SceneObject& o) {
        return o.GetComponent<engine::RectTransform>()->ReferenceRect();
    }
    // Where an image's picture lands: its rectangle, narrowed to the sprite's shape when it
    // keeps its aspect.
    static Rect PictureOf(const engine::SceneObject& o) {
        Rect r = RectOf(o);
        auto* image = o.GetComponent<engine::Image>();
        const auto& s = *image->sprite;
        if (!image->preserveAspect || s.pixelWidth <= 0 || s.pixelHeight <= 0) return r;
        float aspect = static_cast<float>(s.pixelWidth) / static_cast<float>(s.pixelHeight);
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            return {r.x + (r.width - w) / 2, r.y, w, r.height};
        }
        float h = r.width / aspect;
        return {r.x, r.y + (r.height - h) / 2, r.width, h};
    }
    // Where a label's text lands, measured with the game's font: wrapped to its rectangle,
    // centred vertically (or, growing down, hung from its top), placed by its alignment.
    static Rect TextOf(const engine::SceneObject& o) {
        Rect r = RectOf(o);
        auto* label = o.GetComponent<engine::Label>();
        engine::TextExtent text = engine::MeasureText(label->text, label->fontSize, label->bold);
        EXPECT_GT(text.lineHeight, 0) << o.name();
        float lines = std::max(1.0f, std::ceil(static_cast<float>(text.width) / r.width));
        float width = std::min(static_cast<float>(text.width), r.width);
        float height = lines * static_cast<float>(text.lineHeight);
        float x = label->alignment == engine::TextAlign::Left    ? r.x
                  : label->alignment == engine::TextAlign::Right ? r.x + r.width - width
                                                                 : r.x + (r.width - width) / 2;
        const float y = label->growsDown && height > r.height ? r.y + r.height - height
                                                              : r.y + (r.height - height) / 2;
        return {x, y, width, height};
    }
    GameSession session;
};

// A text and an icon beside it (on one button, say) never cover each other.
TEST_F(SceneLayoutTest, NoTextRunsUnderAnIconBesideIt) {
    ASSERT_TRUE(session.ok()) << session.error();
    int checked = 0;
    for (auto& o : session.scene().objects()) {
        auto* label = o->GetComponent<engine::Label>();
        if (!label || label->text.empty() || !o->GetComponent<engine::RectTransform>()) continue;
        const engine::SceneObject* parent = o->transform().parent();
        if (!parent) continue;
        for (const engine::SceneObject* sibling : parent->transform().children()) {
            auto* icon = sibling->GetComponent<engine::Image>();
            if (sibling == o.get() || !icon || !icon->sprite) continue;
            ++checked;
            EXPECT_FALSE(Overlap(TextOf(*o), PictureOf(*sibling)))
                << o->name() << " runs under " << sibling->name() << " in " << parent->name();
        }
    }
    EXPECT_GT(checked, 0);
}

// Text set flush left or right in a popup panel keeps clear of the panel's inner border (drawn
// 29/400 of the panel's width in from its edge), with room to breathe.
TEST_F(SceneLayoutTest, SideAlignedTextKeepsClearOfThePanelBorder) {
    ASSERT_TRUE(session.ok()) << session.error();
    constexpr float kBorder = 29.0f / 400.0f, kBreathe = 20.0f;
    int checked = 0;
    for (auto& o : session.scene().objects()) {
        auto* image = o->GetComponent<engine::Image>();
        if (!image || !image->sprite || image->sprite->resource != "sprites/panel.svg") continue;
        const Rect panel = RectOf(*o);
        const float inset = panel.width * kBorder + kBreathe;
        for (const engine::SceneObject* child : o->transform().children()) {
            auto* label = child->GetComponent<engine::Label>();
            if (!label || label->alignment == engine::TextAlign::Center) continue;
            ++checked;
            const Rect r = RectOf(*child);
            if (label->alignment == engine::TextAlign::Left)
                EXPECT_GE(r.x - panel.x, inset) << child->name() << " in " << o->name();
            else
                EXPECT_GE(panel.x + panel.width - (r.x + r.width), inset)
                    << child->name() << " in " << o->name();
        }
    }
    EXPECT_GT(checked, 0);
}

// In a landscape window the dimming behind a popup, the input blocker and the panels that hide
// the play area reach the bars beside the reference screen, so nothing behind them shows or
// takes a press there.
TEST_F(SceneLayoutTest, EveryFullScreenLayerCoversALandscapeWindow) {
    ASSERT_TRUE(session.ok()) << session.error();
    session.scene().input().screenWidth = 1920;
    session.scene().input().screenHeight = 1080;
    const Rect reference{0, 0, 1080, 1920}, window{0, 0, 1920, 1080};
    int checked = 0;
    for (auto& o : session.scene().objects()) {
        auto* image = o->GetComponent<engine::Image>();
        auto* rt = o->GetComponent<engine::RectTransform>();
        if (!image || !rt || !(rt->ReferenceRect() == reference)) continue;
        ++checked;
        EXPECT_TRUE(rt->ScreenRect() == window)
            << (o->transform().parent() ? o->transform().parent()->name() + "/" : "") << o->name();
    }
    EXPECT_GE(checked, 6);
}

// Every button of the home screen, the Editor button among them, is whole on the reference
// screen (so in portrait and in landscape, where the reference screen is scaled to fit), above
// the banner's strip, and clear of every other one.
TEST_F(SceneLayoutTest, HomeButtonsFitAboveTheBannerAndKeepApart) {
    ASSERT_TRUE(session.ok()) << session.error();
    const engine::SceneObject* home = session.Find("HomePanel");
    ASSERT_NE(home, nullptr);
    const float banner =
        1920 * engine::AdNetworkConfig::FromSettings(engine::Settings::Get()).bannerHeight;
    std::vector<const engine::SceneObject*> buttons;
    for (const engine::SceneObject* child : home->transform().children())
        if (child->activeSelf() && child->GetComponent<engine::Button>()) buttons.push_back(child);
    ASSERT_NE(std::find(buttons.begin(), buttons.end(), session.Find("EditorButton")),
              buttons.end());
    for (size_t i = 0; i < buttons.size(); ++i) {
        Rect r = RectOf(*buttons[i]);
        EXPECT_TRUE(r.x >= 0 && r.x + r.width <= 1080 && r.y >= banner && r.y + r.height <= 1920)
            << buttons[i]->name();
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(r, RectOf(*buttons[j])))
                << buttons[i]->name() << " and " << buttons[j]->name();
    }
}

}  // namespace
