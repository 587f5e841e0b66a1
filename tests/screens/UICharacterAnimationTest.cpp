// The skeleton characters of the home screen and the win popup, on the real scene.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/RectTransform.h"
#include "screens/UICharacterAnimation.h"

namespace {

struct UICharacterAnimationTest : ::testing::Test {
    GameSession session{Options()};
    static SessionOptions Options() {
        SessionOptions o;
        o.quietLog = true;
        return o;
    }
    engine::SkeletonAnimation* Skeleton(const std::string& name) {
        engine::SceneObject* o = nullptr;
        // The search does not stop at a match, so the last object with the name wins; with none
        // the result is null.
        for (auto& obj : session.scene().objects())
            if (obj->name() == name) o = obj.get();
        return o ? o->GetComponent<engine::SkeletonAnimation>() : nullptr;
    }
    static std::string Playing(engine::SkeletonAnimation* s) {
        auto entry = s->animationState()->GetCurrent(0);
        return entry ? entry->animationName() : "";
    }
};

TEST_F(UICharacterAnimationTest, TheHomeCharacterIdlesCheersNowAndThenAndWhenTapped) {
    ASSERT_TRUE(session.ok()) << session.error();
    session.Frame();
    engine::SkeletonAnimation* hero = Skeleton("HomeHero");
    ASSERT_TRUE(hero && hero->valid());
    EXPECT_EQ(Playing(hero), "idle");
    // 7.4 s is three idle rounds of 2.4 s plus 0.2 s, which lands just inside the cheer. The next
    // 1.2 s carries it past the end and back to idle.
    session.RunSeconds(2.4 * 3 + 0.2);  // three idle rounds
    EXPECT_EQ(Playing(hero), "cheer");
    session.RunSeconds(1.2);
    EXPECT_EQ(Playing(hero), "idle");
    std::string why;
    ASSERT_TRUE(session.PressButton("HomeHero", &why)) << why;
    EXPECT_EQ(Playing(hero), "cheer");

    // Drawn by the renderer: the hero's yellow beside its left eye.
    session.RunSeconds(1.3);
    auto picture = engine::Offscreen::Create(540, 960);
    ASSERT_TRUE(picture && picture->Render(session.scene()));
    auto* rt = hero->GetComponent<engine::RectTransform>();
    engine::Rect r = rt->ReferenceRect();
    // The picture is 540 pixels wide against a reference width of 1080, so reference coordinates
    // are halved to reach pixels.
    float s = 540.0f / 1080;
    // The offsets of 70 and 116 are in skeleton units and are multiplied by the hero's scale
    // first, so the sample stays on the same spot of the drawing if the hero is resized.
    engine::Color c = picture->PixelAt(static_cast<int>((r.x + r.width / 2 - 70 * hero->scale) * s),
                                       static_cast<int>((r.y + 116 * hero->scale) * s));
    EXPECT_NEAR(c.r, 1.0f, 0.03f);
    EXPECT_NEAR(c.g, 0xcf / 255.0f, 0.05f);
    EXPECT_NEAR(c.b, 0x4d / 255.0f, 0.08f);
}

TEST_F(UICharacterAnimationTest, TheWinCharacterWearsItsSkinAndCheersWhenThePanelShows) {
    ASSERT_TRUE(session.ok()) << session.error();
    session.Frame();
    engine::SceneObject* panel = session.scene().FindByName("WinPanel");
    ASSERT_TRUE(panel);
    panel->SetActive(true);
    engine::SkeletonAnimation* hero = Skeleton("WinHero");
    ASSERT_TRUE(hero && hero->valid());
    // No frame runs between activating the panel and these checks, so the skin and the cheer must
    // be set by the activation itself.
    EXPECT_EQ(hero->skeleton()->skin()->name, "party");
    EXPECT_EQ(Playing(hero), "cheer");
    session.RunSeconds(1.3);
    EXPECT_EQ(Playing(hero), "cheer");  // two hops in a row
    // This brings the total to 2.5 s: still cheering at 1.3 s, back to idle here once the second
    // hop is over.
    session.RunSeconds(1.2);
    EXPECT_EQ(Playing(hero), "idle");
    EXPECT_NE(hero->skeleton()->FindSlot("hat")->attachment, nullptr);
}

}  // namespace
