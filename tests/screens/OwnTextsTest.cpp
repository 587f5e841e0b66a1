// Texts a level maker writes (the level's name, its question) on screens laid out for the game's
// own: where they land is found by drawing the screen, in the game's font, with and without them.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "flow/FlowRegistration.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "screens/UIController.h"
#include "screens/UILevelPickup.h"

namespace {

using engine::Rect;

struct Size {
    int width, height;
};
const Size kWindows[] = {{540, 960}, {960, 540}};

std::string Named(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Inside(const Rect& in, const Rect& out, float slack) {
    return in.x >= out.x - slack && in.y >= out.y - slack &&
           in.x + in.width <= out.x + out.width + slack &&
           in.y + in.height <= out.y + out.height + slack;
}

std::string Shown(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
}

// The window pixels (origin bottom-left) where the label's text is drawn: what differs between
// the screen drawn with it and without it. Empty (0 x 0) when nothing does.
Rect InkOf(engine::Scene& scene, engine::Label& label, Size size) {
    auto with = engine::Offscreen::Create(size.width, size.height);
    auto without = engine::Offscreen::Create(size.width, size.height);
    EXPECT_TRUE(with && without && with->Render(scene));
    const std::string text = label.text;
    label.text.clear();
    EXPECT_TRUE(without->Render(scene));
    label.text = text;
    int x0 = size.width, y0 = size.height, x1 = -1, y1 = -1;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            engine::Color a = with->PixelAt(x, y), b = without->PixelAt(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (x1 < 0) return {0, 0, 0, 0};
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

Rect ScreenRectOf(const engine::SceneObject& o) {
    return o.GetComponent<engine::RectTransform>()->ScreenRect();
}

SessionOptions Window(Size size) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SessionOptions o;
    o.quietLog = true;
    o.ads = false;
    o.screenWidth = size.width;
    o.screenHeight = size.height;
    return o;
}

// Shipped level 1 as a level of one's own, with its own question.
engine::TemplateRef LevelAsking(const std::string& question) {
    RegisterGameTypes();
    nlohmann::json level =
        nlohmann::json::parse(engine::Resources::ReadText("levels/001.json").value_or("{}"));
    for (auto& c : level["components"])
        if (c["type"] == "Level") c["questionStr"] = question;
    return engine::Templates::Parse("levels/asking.json", level.dump());
}

// The play screen's buttons along the top, as they show.
std::vector<const engine::SceneObject*> TopButtons(GameSession& s) {
    std::vector<const engine::SceneObject*> out;
    for (const char* name :
         {"HomeButton", "KeysButton", "HintByAdsButton", "HintByKeyButton", "ResetButton"})
        if (const engine::SceneObject* o = s.Find(name); o && o->activeInHierarchy())
            out.push_back(o);
    return out;
}

// A question of any length is set below the buttons and the title, and the countdown below it.
TEST(OwnTextsTest, AQuestionOfAnyLengthStaysBelowTheButtons) {
    const std::string questions[] = {
        "Draw a shelter over the little one!",
        "A belt throws a monster at him! Keep him safe, and let the monster smash the crate.",
        "Keep him safe under a roof of ink, and mind the saws: they fall when you lift your "
        "finger now.",
        "Wide words: WWWWW MMMMM WWWWW MMMMM WWWWW MMMMM WWWWW MMMMM WWWWW MMMMM WWWWW MMMMM WWW "
        "MMMMMMMMM",
    };
    for (Size size : kWindows) {
        for (const std::string& question : questions) {
            SCOPED_TRACE(Named(size) + ": " + question);
            SessionOptions o = Window(size);
            o.levels = {LevelAsking(question)};
            std::string why;
            auto s = GameSession::OpenLevel(o, 1, &why);
            ASSERT_NE(s, nullptr) << why;
            UIController* ui = UIController::Instance();
            ASSERT_EQ(ui->lvDesText->text, question);
            ui->SetCounterText(3);
            const Rect ink = InkOf(s->scene(), *ui->lvDesText, size);
            ASSERT_GT(ink.width, 0) << "the question is not drawn";
            for (const engine::SceneObject* button : TopButtons(*s))
                EXPECT_FALSE(Overlap(ink, ScreenRectOf(*button)))
                    << "the question " << Shown(ink) << " runs over " << button->name() << " "
                    << Shown(ScreenRectOf(*button));
            const Rect title = InkOf(s->scene(), *ui->level, size);
            EXPECT_FALSE(Overlap(ink, title)) << "over the title " << Shown(title);
            const Rect counter = InkOf(s->scene(), *ui->counterText, size);
            EXPECT_FALSE(Overlap(ink, counter))
                << "the question " << Shown(ink) << " runs over the countdown " << Shown(counter);
        }
    }
}

// A level of one's own is known by its name: on its tile in My levels, inside the tile's inner
// square however long it is, and as the title of its play screen, clear of the buttons beside.
TEST(OwnTextsTest, MyLevelsShowTheirNamesOnTheTileAndAsTheTitle) {
    const std::vector<std::string> names = {"A_level_with_a_name_of_forty_letters_xy", "Roll",
                                            "Roof_over_the_little-one"};
    for (Size size : kWindows) {
        SCOPED_TRACE(Named(size));
        GameSession s(Window(size));
        ASSERT_TRUE(s.ok()) << s.error();
        s.Frame();
        LevelManager* lm = LevelManager::Instance();
        for (size_t i = 0; i < names.size(); ++i) {
            lm->lstOwnLevel.push_back(engine::Templates::Load("levels/003.json"));
            lm->ownLevelIds.push_back("own" + std::to_string(i));
        }
        lm->ownLevelNames = names;
        std::string why;
        ASSERT_TRUE(s.PressButton("LevelButton", &why)) << why;
        s.Frame();
        ASSERT_TRUE(s.PressButton("MyLevelsTab", &why)) << why;
        s.Frame();
        auto* picker = s.scene().FindObjectOfType<UILevelPickup>();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->ownUIList.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            std::string shown = names[i];
            std::replace(shown.begin(), shown.end(), '_', ' ');
            SCOPED_TRACE(shown);
            // What the tile says: its one text that shows.
            std::vector<engine::Label*> texts;
            for (engine::Label* l : s.scene().FindObjectsOfType<engine::Label>())
                if (l->gameObject().transform().IsChildOf(picker->ownUIList[i]->gameObject()))
                    texts.push_back(l);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->text, shown);
            const Rect ink = InkOf(s.scene(), *texts[0], size);
            EXPECT_TRUE(Inside(ink, ScreenRectOf(texts[0]->gameObject()), 1))
                << "the name " << Shown(ink) << " leaves its square "
                << Shown(ScreenRectOf(texts[0]->gameObject()));
        }

        ASSERT_TRUE(s.PressButton("MyLevel1Button", &why)) << why;
        s.RunSeconds(0.3);
        ASSERT_TRUE(lm->playingOwn());
        UIController* ui = UIController::Instance();
        EXPECT_EQ(ui->level->text, "A level with a name of forty letters xy");
        const Rect title = InkOf(s.scene(), *ui->level, size);
        EXPECT_TRUE(Inside(title, ScreenRectOf(ui->level->gameObject()), 1))
            << "the title " << Shown(title) << " leaves its place";
        for (const engine::SceneObject* button : TopButtons(s))
            EXPECT_FALSE(Overlap(title, ScreenRectOf(*button))) << button->name();

        // The main set's levels keep their numbers, at the title's own size.
        lm->SetPlayingOwn(false);
        ui->ShowMain();
        EXPECT_EQ(ui->level->text, "Level 1");
    }
}

}  // namespace
