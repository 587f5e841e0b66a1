#include <cmath>
#include <thread>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CompositeGraphic.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PreparedFrame.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/render/TempContent.h"

using namespace engine;

namespace {

const Color kBackground = Color::Bytes(245, 240, 230);

// A 200 x 400 picture of a camera at the origin with size 5: 40 pixels per world unit, the
// world origin at pixel (100, 200).
struct RendererTest : ::testing::Test {
    engine::testing::TempContent content;
    Scene scene;
    std::unique_ptr<Offscreen> picture = Offscreen::Create(200, 400);
    RendererTest() {
        auto* cam = scene.CreateObject("cam")->AddComponent<Camera>();
        cam->transform().setPosition({0, 0, -10});
        content.WriteSvg("sprites/red.svg", 64, 32, "#ff0000");
        content.WriteSvg("sprites/green.svg", 32, 32, "#00ff00");
    }
    SpriteRenderer* AddSprite(const char* name, Vec2 at, Vec2 size, int order = 0) {
        auto* s = scene.CreateObject(name)->AddComponent<SpriteRenderer>();
        s->sprite = Sprites::Load(name);
        s->size = size;
        s->sortingOrder = order;
        s->transform().setPosition({at.x, at.y, 0});
        return s;
    }
    /// A canvas with one object over the whole window (a full-screen layer).
    SceneObject* FullScreenLayer(const char* name) {
        SceneObject* ui = scene.CreateObject("ui");
        ui->AddComponent<Canvas>();
        SceneObject* layer = scene.CreateObject(name, ui);
        auto* rt = layer->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        rt->fillScreen = true;
        return layer;
    }
    void Render() { ASSERT_TRUE(picture && picture->Render(scene)); }
    static bool Near(Color a, Color b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f &&
               std::abs(a.b - b.b) < 0.02f;
    }
    void ExpectPixel(int x, int y, Color c) {
        Color got = picture->PixelAt(x, y);
        EXPECT_TRUE(Near(got, c)) << "pixel " << x << "," << y << " is " << got.r << " " << got.g
                                  << " " << got.b << ", expected " << c.r << " " << c.g << " "
                                  << c.b;
    }
};

TEST_F(RendererTest, SpritesAndLinesLandWhereTheCameraPutsThem) {
    AddSprite("sprites/red", {1, 2}, {2, 1});  // pixels x 100..180, y 260..300
    auto* line = scene.CreateObject("line")->AddComponent<LineRenderer>();
    line->setPositionCount(2);
    line->SetPosition(0, {-2, -3, 0});  // pixels (20, 80) to (180, 80), 20 wide
    line->SetPosition(1, {2, -3, 0});
    line->startWidth = line->endWidth = 0.5f;
    line->colorGradient.keys = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
    Render();

    ExpectPixel(140, 280, {1, 0, 0, 1});
    ExpectPixel(177, 297, {1, 0, 0, 1});
    ExpectPixel(96, 280, kBackground);
    ExpectPixel(140, 304, kBackground);
    ExpectPixel(22, 80, {1, 0, 0, 1});  // red to blue along the line
    ExpectPixel(100, 88, {0.5f, 0, 0.5f, 1});
    ExpectPixel(178, 72, {0, 0, 1, 1});
    ExpectPixel(100, 93, kBackground);
    ExpectPixel(13, 80, {1, 0, 0, 1});  // round cap beyond the end point
    ExpectPixel(12, 88, kBackground);   // ...but round, not square
    ExpectPixel(5, 5, kBackground);
}

TEST_F(RendererTest, SortingOrderAndObjectStateDecideWhatShows) {
    AddSprite("sprites/red", {0, 0}, {1, 1}, 5);
    SpriteRenderer* green = AddSprite("sprites/green", {0, 0}, {1, 1}, 1);
    Render();
    ExpectPixel(100, 200, {1, 0, 0, 1});
    green->sortingOrder = 9;
    green->color = {0.5f, 0.5f, 0.5f, 1};  // tinted
    Render();
    ExpectPixel(100, 200, {0, 0.5f, 0, 1});
    green->setEnabled(false);
    Render();
    ExpectPixel(100, 200, {1, 0, 0, 1});
    // Outside the camera viewport nothing of the world is drawn.
    Camera::main(scene)->rect = {0, 0.6f, 1, 0.4f};
    Render();
    ExpectPixel(100, 200, kBackground);
}

TEST_F(RendererTest, TiledSpritesPngsAndParticles) {
    content.WriteSvg("sprites/halves.svg", 32, 32,
                     {{0, 0, 16, 32, "#ff0000"}, {16, 0, 16, 32, "#00ff00"}});
    SurfacePtr blue(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(blue);
    ASSERT_EQ(SDL_FillRect(blue.get(), nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255)), 0);
    ASSERT_EQ(IMG_SavePNG(blue.get(), (content.root() / "sprites/blue.png").c_str()), 0);

    AddSprite("sprites/halves", {0, 3}, {3, 1})->tiled = true;  // three 40-pixel tiles
    AddSprite("sprites/blue", {-1.5f, 0}, {1, 1});
    auto* fx = scene.CreateObject("fx")->AddComponent<ParticleEffect>();
    fx->transform().setPosition({1.5f, -3, 0});
    fx->count = 1;
    fx->speed = 0;
    fx->startColor = fx->endColor = Color::Black();
    Render();

    const int row = 320;
    for (int x : {45, 85, 125}) ExpectPixel(x, row, {1, 0, 0, 1});
    for (int x : {65, 105, 145}) ExpectPixel(x, row, {0, 1, 0, 1});
    ExpectPixel(40, 200, {0, 0, 1, 1});
    EXPECT_LT(picture->PixelAt(160, 80).r, 0.3f);  // the soft dot's dark middle
    EXPECT_TRUE(Near(picture->PixelAt(160, 95), kBackground));
}

// Tiles that meet at a fraction of a pixel must still meet, the right way up, whatever size the
// window makes them: the software renderer cuts every copied rectangle to whole pixels, and a
// picture drawn within a pixel or so of its own size is put on whole pixels at exactly that size,
// either of which can leave a background-coloured seam between tiles.
TEST_F(RendererTest, TilesMeetWithoutSeams) {
    content.WriteSvg("sprites/updown.svg", 64, 32,
                     {{0, 0, 64, 16, "#ff0000"}, {0, 16, 64, 16, "#00ff00"}});
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    struct Layout {
        float degrees;
        bool tall;  // a pillar: tiles stacked down its y axis
    };
    // Tile sides from 12 to 80 pixels, each starting at another fraction of a pixel, on a 400 x 400
    // picture (40 pixels per world unit, the origin in the middle), each drawn at a steady size
    // as a level's ground is.
    for (float thickness = 0.3f; thickness <= 2.0f; thickness += 0.0371f) {
        for (Layout layout : {Layout{0, false}, {-18, false}, {90, false}, {0, true}}) {
            SCOPED_TRACE(::testing::Message() << thickness * 40 << " px tiles at " << layout.degrees
                                              << (layout.tall ? ", tall" : ""));
            Scene local;
            local.CreateObject("cam")->AddComponent<Camera>()->transform().setPosition({0, 0, -10});
            auto* strip = local.CreateObject("strip")->AddComponent<SpriteRenderer>();
            strip->sprite = Sprites::Load("sprites/updown");
            strip->tiled = true;
            const float length = std::max(4.13f, 3.3f * thickness);
            strip->size = layout.tall ? Vec2{thickness, length} : Vec2{length, thickness};
            const Vec2 centre{0.013f + thickness / 7, 0.37f};
            strip->transform().setPosition({centre.x, centre.y, 0});
            strip->transform().setRotationDegrees(layout.degrees);
            auto square = Offscreen::Create(400, 400);
            ASSERT_TRUE(square && square->Render(local));
            auto at = [&](Vec2 p) {
                return square->PixelAt(static_cast<int>(std::lround(200 + p.x * 40)),
                                       static_cast<int>(std::lround(200 + p.y * 40)));
            };
            const float ends = length / 2 - 0.05f;
            if (layout.tall) {
                // Down its middle, tile after tile (each way up is another test's): never the
                // background.
                int seams = 0;
                for (float d = -ends; d <= ends; d += 0.005f)
                    seams += Near(at(centre + Vec2{0, d}), kBackground);
                EXPECT_EQ(seams, 0);
                continue;
            }
            // Along the strip, short of its ends, a quarter of its height above and below the
            // middle.
            const Vec2 along{std::cos(layout.degrees * kDeg2Rad),
                             std::sin(layout.degrees * kDeg2Rad)};
            const Vec2 up{-along.y, along.x};
            const float side = thickness / 4;
            for (auto [offset, colour] : {std::pair{side, red}, {-side, green}}) {
                int wrong = 0;
                for (float d = -ends; d <= ends; d += 0.005f)
                    wrong += !Near(at(centre + along * d + up * offset), colour);
                EXPECT_EQ(wrong, 0) << (offset > 0 ? "upper" : "lower") << " half";
            }
        }
    }
}

// A tall tiled sprite stacks upright tiles from its top, turned or not.
TEST_F(RendererTest, TallTilesStackUprightDownTheirObject) {
    content.WriteSvg("sprites/stacked.svg", 32, 32,
                     {{0, 0, 32, 16, "#ff0000"}, {0, 16, 32, 16, "#00ff00"}});
    for (float degrees : {0.0f, 30.0f}) {
        SCOPED_TRACE(degrees);
        Scene local;
        local.CreateObject("cam")->AddComponent<Camera>()->transform().setPosition({0, 0, -10});
        auto* pillar = local.CreateObject("pillar")->AddComponent<SpriteRenderer>();
        pillar->sprite = Sprites::Load("sprites/stacked");
        pillar->tiled = true;
        pillar->size = {1, 3};
        pillar->transform().setRotationDegrees(degrees);
        ASSERT_TRUE(picture->Render(local));
        const Vec2 up{-std::sin(degrees * kDeg2Rad), std::cos(degrees * kDeg2Rad)};
        for (float tileCentre : {1.0f, 0.0f, -1.0f}) {
            for (auto [side, colour] :
                 {std::pair{0.25f, Color{1, 0, 0, 1}}, {-0.25f, {0, 1, 0, 1}}}) {
                Vec2 p = up * (tileCentre + side);
                ExpectPixel(static_cast<int>(std::lround(100 + p.x * 40)),
                            static_cast<int>(std::lround(200 + p.y * 40)), colour);
            }
        }
    }
}

TEST_F(RendererTest, UiImagesButtonsLabelsAndScrollClipping) {
    scene.input().screenWidth = 200;  // the reference screen scaled by 0.185, centred
    scene.input().screenHeight = 400;
    SceneObject* ui = scene.CreateObject("ui");
    ui->AddComponent<Canvas>();
    auto box = [&](SceneObject* parent, Rect r) {
        SceneObject* o = scene.CreateObject("box", parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    };
    float s = 200.0f / 1080;           // 0.185 window pixels per reference pixel
    float top = (400 - 1920 * s) / 2;  // the canvas starts this far up
    auto px = [&](float rx, float ry) {
        return std::pair<int, int>(int(rx * s), int(top + ry * s));
    };

    box(ui, {0, 0, 540, 400})->AddComponent<Image>()->color = {0, 0, 1, 1};
    SceneObject* buttonObj = box(ui, {540, 0, 540, 400});
    buttonObj->AddComponent<Image>();
    auto* button = buttonObj->AddComponent<Button>();
    button->pressed = true;
    SceneObject* title = box(ui, {0, 1000, 1080, 300});
    auto* label = title->AddComponent<Label>();
    label->text = "INKGUARD";
    label->fontSize = 200;
    label->color = Color::Black();
    // A view of 400 reference pixels whose content pokes out above and below it.
    SceneObject* view = box(ui, {0, 1400, 1080, 400});
    view->AddComponent<ScrollRect>();
    box(view, {0, -300, 1080, 1000})->AddComponent<Image>()->color = {0, 1, 0, 1};
    Render();

    auto [bx, by] = px(270, 200);
    ExpectPixel(bx, by, {0, 0, 1, 1});
    auto [wx, wy] = px(810, 200);
    ExpectPixel(wx, wy, {0.78f, 0.78f, 0.78f, 1});  // pressed: darker than the white image
    button->pressed = false;
    button->interactable = false;
    Render();
    auto halfOver = [](float v, float under) { return v * 0.5f + under * 0.5f; };
    ExpectPixel(wx, wy,
                {halfOver(0.78f, kBackground.r), halfOver(0.78f, kBackground.g),
                 halfOver(0.78f, kBackground.b), 1});  // greyed and half clear
    auto [gx, gy] = px(540, 1600);
    ExpectPixel(gx, gy, {0, 1, 0, 1});
    auto [ax, ay] = px(540, 1850);  // content above the view is clipped
    ExpectPixel(ax, ay, kBackground);
    auto [cx, cy] = px(540, 1350);  // and below it
    ExpectPixel(cx, cy, kBackground);

    int inked = 0;
    auto [lx0, ly0] = px(0, 1000);
    auto [lx1, ly1] = px(1080, 1300);
    for (int y = ly0; y < ly1; ++y)
        for (int x = lx0; x < lx1; ++x) inked += picture->PixelAt(x, y).r < 0.3f;
    EXPECT_GT(inked, 40);  // the text is there
}

// A full-window layer reaches the bars beside the reference screen: a plain one as a wash of
// its colour, one with a picture keeping the picture's shape, cut at the sides.
TEST_F(RendererTest, FillScreenLayersReachTheBars) {
    scene.input().screenWidth = 200;
    scene.input().screenHeight = 400;
    content.WriteSvg(
        "sprites/framed.svg", 64, 32,  // blue sides, a middle red above green
        {{0, 0, 64, 32, "#0000ff"}, {16, 0, 32, 16, "#ff0000"}, {16, 16, 32, 16, "#00ff00"}});
    SceneObject* ui = scene.CreateObject("ui");
    ui->AddComponent<Canvas>();
    auto layer = [&](Vec2 size) {
        auto* rt = scene.CreateObject("layer", ui)->AddComponent<RectTransform>();
        rt->sizeDelta = size;  // centred, a sliver of the reference screen
        rt->fillScreen = true;
        return rt->gameObject().AddComponent<Image>();
    };
    layer({10, 10})->sprite = Sprites::Load("sprites/framed");
    Render();
    for (int x : {2, 100, 197}) {
        ExpectPixel(x, 300, {1, 0, 0, 1});  // 800 x 400 pixels of picture, its middle quarter seen
        ExpectPixel(x, 100, {0, 1, 0, 1});
    }
    layer({10, 10})->color = {0, 0, 1, 0.5f};
    Render();
    ExpectPixel(2, 398, {0.5f, 0, 0.5f, 1});
    ExpectPixel(197, 2, {0, 0.5f, 0.5f, 1});
}

}  // namespace

// Two quads: a red bar along +x, then a half-clear green square turned 90 degrees on top.
struct TwoQuads : CompositeGraphic {
    void CollectQuads(std::vector<Quad>& out) const override {
        out.push_back({Sprites::Load("sprites/red"), Affine2::Place(1, 0, 0, 2, 0.5f), color});
        out.push_back({Sprites::Load("sprites/green"),
                       Affine2::Place(0, 1, 90, 1, 0.5f),
                       {color.r, color.g, color.b, color.a * 0.5f}});
    }
};

TEST_F(RendererTest, CompositeGraphicsDrawTheirQuadsInTheWorldAndInTheUi) {
    // The world: the object at (-1, -2) doubled, 40 pixels per unit. The bar is 4 x 1 units
    // about (1, -2); the square 1 x 2 units about (-1, 0).
    SceneObject* w = scene.CreateObject("composite");
    w->transform().setPosition({-1, -2, 0});
    w->transform().setLocalScale({2, 2});
    w->AddComponent<TwoQuads>();
    Render();
    const Color halfGreen = Color::Lerp(kBackground, {0, 1, 0, 1}, 0.5f);
    ExpectPixel(140, 120, {1, 0, 0, 1});
    ExpectPixel(65, 120, {1, 0, 0, 1});
    ExpectPixel(55, 120, kBackground);
    ExpectPixel(60, 200, halfGreen);
    ExpectPixel(60, 235, halfGreen);
    ExpectPixel(60, 245, kBackground);
    ExpectPixel(85, 200, kBackground);

    // The UI: reference pixels from the pivot of its rectangle, at the window's UI scale
    // (0.185) times the object's scale (100).
    scene.Destroy(w);
    scene.Frame(0);
    scene.input().screenWidth = 200;
    scene.input().screenHeight = 400;
    SceneObject* ui = scene.CreateObject("ui");
    ui->AddComponent<Canvas>();
    SceneObject* o = scene.CreateObject("hero", ui);
    o->transform().setLocalScale({100, 100});
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {1, 1};
    o->AddComponent<TwoQuads>();
    Render();
    ExpectPixel(118, 200, {1, 0, 0, 1});
    ExpectPixel(134, 200, {1, 0, 0, 1});
    ExpectPixel(100, 218, halfGreen);
    ExpectPixel(100, 232, kBackground);
}

namespace {

// Frames are recorded first and drawn only where they differ from the last one: a picture drawn
// that way, frame after frame, must be the same as one drawn whole each time.
TEST_F(RendererTest, FramesDrawnWhereTheyChangedMatchFramesDrawnWhole) {
    content.WriteSvg("sprites/blue.svg", 32, 32, "#0000ff");
    AddSprite("sprites/red", {0, 3}, {4, 1});  // still
    SpriteRenderer* spinner = AddSprite("sprites/green", {-1, 0}, {1, 1}, 2);
    SpriteRenderer* slider = AddSprite("sprites/blue", {1, -2}, {1.5f, 1.5f}, 1);
    auto* line = scene.CreateObject("line")->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.3f;
    line->colorGradient.keys = {{0, {0.2f, 0.1f, 0.5f, 0.8f}}, {1, {0.2f, 0.1f, 0.5f, 0.8f}}};
    auto whole = Offscreen::Create(200, 400);
    ASSERT_TRUE(whole);
    for (int frame = 0; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        spinner->transform().Rotate(7);
        slider->transform().setPosition({1 - 0.1f * static_cast<float>(frame), -2, 0});
        line->setPositionCount(frame / 3 + 1);
        line->SetPosition(frame / 3, {-2 + 0.5f * static_cast<float>(frame / 3), -4, 0});
        Render();
        if (frame > 0) EXPECT_LT(picture->lastRedrawnShare(), 0.6);
        whole->Invalidate();
        ASSERT_TRUE(whole->Render(scene));
        int differ = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 200; ++x)
                differ += !Near(picture->PixelAt(x, y), whole->PixelAt(x, y));
        EXPECT_EQ(differ, 0);
    }
    Render();  // nothing moved: nothing is drawn, and the picture stays
    EXPECT_EQ(picture->lastRedrawnShare(), 0);
    ExpectPixel(100, 320, {1, 0, 0, 1});
}

TEST_F(RendererTest, WhatAFullScreenPanelHidesIsNeitherMadeNorDrawn) {
    AddSprite("sprites/red", {0, 0}, {2, 2});
    SceneObject* panel = FullScreenLayer("panel");
    panel->AddComponent<Image>()->color = {0, 0, 1, 1};
    Render();
    EXPECT_EQ(picture->lastRasters(), 0);  // the world's sprite was not needed
    ExpectPixel(100, 200, {0, 0, 1, 1});
    panel->SetActive(false);
    Render();
    EXPECT_EQ(picture->lastRasters(), 1);
    ExpectPixel(100, 200, {1, 0, 0, 1});
}

// Labels of several sizes in one frame each look as that label does drawn alone (fonts of both
// weights are shared between sizes).
TEST_F(RendererTest, LabelsOfSeveralSizesEachLookAsWhenDrawnAlone) {
    struct Text {
        float y;
        int size;
        bool bold;
    };
    const Text texts[] = {{1500, 200, true}, {1100, 90, true}, {700, 140, false}, {300, 60, false}};
    auto build = [](Scene& into, const std::vector<Text>& which) {
        into.input().screenWidth = 200;
        into.input().screenHeight = 400;
        into.CreateObject("cam")->AddComponent<Camera>()->transform().setPosition({0, 0, -10});
        SceneObject* ui = into.CreateObject("ui");
        ui->AddComponent<Canvas>();
        for (const Text& t : which) {
            SceneObject* o = into.CreateObject("text", ui);
            auto* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
            rt->anchoredPosition = {0, t.y};
            rt->sizeDelta = {1080, 380};
            auto* label = o->AddComponent<Label>();
            label->text = "Ag 42";
            label->fontSize = t.size;
            label->bold = t.bold;
            label->color = Color::Black();
        }
    };
    Scene together;
    build(together, {std::begin(texts), std::end(texts)});
    auto all = Offscreen::Create(200, 400);
    ASSERT_TRUE(all && all->Render(together));
    for (const Text& t : texts) {
        SCOPED_TRACE(t.size);
        Scene alone;
        build(alone, {t});
        auto one = Offscreen::Create(200, 400);
        ASSERT_TRUE(one && one->Render(alone));
        int differing = 0, inked = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color c = one->PixelAt(x, y);
                inked += c.r < 0.5f;
                // Where this label alone inks, the frame of all of them shows the same.
                if (c.r < 0.9f) differing += !Near(c, all->PixelAt(x, y));
            }
        EXPECT_GT(inked, 10);
        EXPECT_EQ(differing, 0);
    }
}

// A frame made ahead on another thread, for a picture of the size it is then drawn at, leaves
// nothing to make when it is drawn, and looks like a frame drawn from nothing.
TEST_F(RendererTest, AFramePreparedAheadIsDrawnWithNothingLeftToMake) {
    AddSprite("sprites/red", {0, -2}, {2, 1});
    SceneObject* ui = scene.CreateObject("ui");
    ui->AddComponent<Canvas>();
    SceneObject* badge = scene.CreateObject("badge", ui);
    auto* rt = badge->AddComponent<RectTransform>();
    rt->sizeDelta = {500, 300};
    badge->AddComponent<Image>()->sprite = Sprites::Load("sprites/green");
    auto* label = badge->AddComponent<Label>();
    label->text = "Level 1";
    label->fontSize = 120;
    label->color = Color::Black();

    std::unique_ptr<PreparedFrame> prepared;
    std::thread([&] { prepared = PreparedFrame::Make(scene, 200, 400); }).join();
    picture->Adopt(std::move(prepared));
    EXPECT_EQ(picture->cachedPictures(), 3u);  // two sprites and the label's text
    Render();
    EXPECT_EQ(picture->lastRasters(), 0);
    EXPECT_EQ(picture->cachedPictures(), 3u);

    auto fresh = Offscreen::Create(200, 400);
    ASSERT_TRUE(fresh && fresh->Render(scene));
    int differing = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 200; ++x)
            differing += !Near(picture->PixelAt(x, y), fresh->PixelAt(x, y));
    EXPECT_EQ(differing, 0);
}

// Preparing a frame makes the world's sprites only when no opaque picture of the UI hides the
// whole world, whether it is made ahead or for the picture itself.
TEST_F(RendererTest, APictureOverTheWholeScreenSparesPreparingTheWorld) {
    content.Write("sprites/veil.svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                  "viewBox=\"0 0 16 16\"><rect width=\"16\" height=\"16\" fill=\"#0000ff\" "
                  "fill-opacity=\"0.5\"/></svg>");
    content.WriteSvg("sprites/paper.svg", 16, 16, "#0000ff");
    AddSprite("sprites/red", {0, 0}, {2, 2});
    auto* image = FullScreenLayer("layer")->AddComponent<Image>();
    struct Case {
        const char* sprite;
        bool ahead;
        size_t made;  // the layer's picture, and the world's sprite if it shows
    };
    for (const Case& c : {Case{"sprites/paper", false, 1}, Case{"sprites/paper", true, 1},
                          Case{"sprites/veil", false, 2}, Case{"sprites/veil", true, 2}}) {
        SCOPED_TRACE(std::string(c.sprite) + (c.ahead ? " ahead" : ""));
        image->sprite = Sprites::Load(c.sprite);
        auto target = Offscreen::Create(200, 400);
        if (c.ahead)
            target->Adopt(PreparedFrame::Make(scene, 200, 400));
        else
            target->Prepare(scene, -1);
        EXPECT_EQ(target->cachedPictures(), c.made);
        ASSERT_TRUE(target->Render(scene));
        EXPECT_EQ(target->lastRasters(), 0);
    }
}

// A sprite is rasterised once at the size it is drawn; one whose size keeps changing a few times
// in all, not every frame; once it holds still, at its size again.
TEST_F(RendererTest, SpritesAreMadeOnceAtTheSizeTheyAreDrawn) {
    SpriteRenderer* s = AddSprite("sprites/green", {0, 0}, {1, 1});
    int rasters = 0;
    auto frames = [&](int n, auto change) {
        rasters = 0;
        for (int i = 0; i < n; ++i) {
            change(i);
            Render();
            rasters += picture->lastRasters();
        }
    };
    frames(10, [&](int i) { s->transform().setPosition({0.1f * static_cast<float>(i), 0, 0}); });
    EXPECT_EQ(rasters, 1);
    frames(60, [&](int i) { s->size = {1 + 0.02f * static_cast<float>(i), 1}; });
    EXPECT_LE(rasters, 5);
    frames(200, [](int) {});
    EXPECT_EQ(rasters, 1);
}

}  // namespace

namespace {

// An opaque fill is copied without blending; a see-through line drawn in a later frame must
// still blend (untextured geometry takes the renderer's blend mode).
TEST_F(RendererTest, SeeThroughLinesBlendAfterAnOpaqueFill) {
    scene.input().screenWidth = 200;
    scene.input().screenHeight = 400;
    SceneObject* ui = scene.CreateObject("ui");
    ui->AddComponent<Canvas>();
    SceneObject* fill = scene.CreateObject("fill", ui);
    auto* rt = fill->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {1080, 200};
    fill->AddComponent<Image>()->color = {0, 0, 1, 1};
    auto* line = scene.CreateObject("line")->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 1;
    line->colorGradient.keys = {{0, {0, 0, 0, 0.5f}}, {1, {0, 0, 0, 0.5f}}};
    line->setPositionCount(2);
    line->SetPosition(0, {-2, 2, 0});
    line->SetPosition(1, {2, 2, 0});
    for (int frame = 0; frame < 2; ++frame) {
        picture->Invalidate();
        Render();
    }
    ExpectPixel(100, 280, Color::Lerp(kBackground, Color::Black(), 0.5f));
}

}  // namespace

namespace {

// What holds still is drawn once into a picture of its own and copied under what moves. Frames
// drawn that way, where they changed or whole, must match frames drawn from nothing, whatever
// stops holding still: a body that starts moving, a picture that changes, an object destroyed.
struct StillCase {
    const char* name;
    // Called every frame from the ninth on (the still picture is made by then).
    void (*change)(Scene& scene, SceneObject& ground, SceneObject*& platform, int frame);
};

void PrintTo(const StillCase& c, std::ostream* out) { *out << c.name; }

const StillCase kStillCases[] = {
    {"NothingButTheMover", [](Scene&, SceneObject&, SceneObject*&, int) {}},
    {"ABodyStartsMoving",
     [](Scene&, SceneObject& ground, SceneObject*&, int frame) {
         ground.transform().setPosition({0.05f * static_cast<float>(frame), -4, 0});
     }},
    {"APictureChanges",
     [](Scene&, SceneObject&, SceneObject*& platform, int frame) {
         if (frame == 8)
             platform->GetComponent<SpriteRenderer>()->sprite = Sprites::Load("sprites/red");
     }},
    {"ATintChanges",
     [](Scene&, SceneObject&, SceneObject*& platform, int frame) {
         if (frame == 8) platform->GetComponent<SpriteRenderer>()->color = {0, 0, 1, 0.5f};
     }},
    {"AnObjectIsDestroyed",
     [](Scene& scene, SceneObject&, SceneObject*& platform, int frame) {
         if (frame == 8) {
             scene.Destroy(platform);
             scene.Frame(0);
             platform = nullptr;
         }
     }},
    {"TheCameraMoves",
     [](Scene& scene, SceneObject&, SceneObject*&, int frame) {
         if (frame == 8) Camera::main(scene)->transform().setPosition({0.5f, 0.25f, -10});
     }},
};

struct StillPictureTest : RendererTest, ::testing::WithParamInterface<StillCase> {};

int Differences(const Offscreen& a, const Offscreen& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            differ += std::abs(p.r - q.r) > 0.01f || std::abs(p.g - q.g) > 0.01f ||
                      std::abs(p.b - q.b) > 0.01f;
        }
    return differ;
}

TEST_P(StillPictureTest, FramesFromTheStillPictureMatchFramesDrawnFromNothing) {
    content.WriteSvg("sprites/paper.svg", 32, 32, "#f0e0c0");
    content.WriteSvg("sprites/blue.svg", 32, 32, "#0000ff");
    AddSprite("sprites/paper", {0, 0}, {6, 11}, -10);
    SceneObject& ground = AddSprite("sprites/red", {0, -4}, {5, 1})->gameObject();
    // Half clear, over the mover: where the mover passes under it, both must show.
    SpriteRenderer* platformSprite = AddSprite("sprites/green", {0, 1}, {2, 1}, 5);
    platformSprite->color = {1, 1, 1, 0.6f};
    SceneObject* platform = &platformSprite->gameObject();
    SpriteRenderer* mover = AddSprite("sprites/blue", {-2, 1}, {1, 1}, 1);
    auto partly = Offscreen::Create(100, 200), whole = Offscreen::Create(100, 200);
    ASSERT_TRUE(partly && whole);
    int fromStill = 0, partlyFromStill = 0;
    for (int frame = 0; frame < 48; ++frame) {
        SCOPED_TRACE(frame);
        mover->transform().setPosition({-2 + 0.1f * static_cast<float>(frame), 1, 0});
        if (frame >= 8) GetParam().change(scene, ground, platform, frame);
        if (frame < 8) partly->Invalidate();  // whole at first: it has a still picture too
        ASSERT_TRUE(partly->Render(scene));
        whole->Invalidate();
        ASSERT_TRUE(whole->Render(scene));
        fromStill += whole->lastFromStill() > 0;
        partlyFromStill += partly->lastFromStill() > 0;
        auto fresh = Offscreen::Create(100, 200);
        ASSERT_TRUE(fresh && fresh->Render(scene));
        EXPECT_EQ(fresh->lastFromStill(), 0);
        EXPECT_EQ(Differences(*partly, *fresh), 0) << "drawn where it changed";
        EXPECT_EQ(Differences(*whole, *fresh), 0) << "drawn whole";
    }
    // The still picture was drawn from, where frames changed too, and made again after changes.
    EXPECT_GT(fromStill, 30);
    EXPECT_GT(partlyFromStill, 20);
}

INSTANTIATE_TEST_SUITE_P(Changes, StillPictureTest, ::testing::ValuesIn(kStillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A translucent line blends; an opaque one is filled without blending, to the same colour.
TEST_F(RendererTest, OpaqueLinesLookAsBlendedOnes) {
    auto* line = scene.CreateObject("line")->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 1;
    line->setPositionCount(3);
    line->SetPosition(0, {-2, 2, 0});
    line->SetPosition(1, {0, 1, 0});
    line->SetPosition(2, {2, 2, 0});
    for (float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE(alpha);
        line->colorGradient.keys = {{0, {0.2f, 0.1f, 0.5f, alpha}}, {1, {0.2f, 0.1f, 0.5f, alpha}}};
        Render();
        ExpectPixel(60, 260, Color::Lerp(kBackground, {0.2f, 0.1f, 0.5f, 1}, alpha));
        ExpectPixel(140, 260, Color::Lerp(kBackground, {0.2f, 0.1f, 0.5f, 1}, alpha));
        ExpectPixel(100, 300, kBackground);
    }
}

}  // namespace
