#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {

// A real window and renderer on SDL's dummy video driver (unless told otherwise), with events
// pushed by hand. The dummy display is 1024 x 768, so the default 360 x 640 opens as asked.
std::unique_ptr<Window> OpenWindow(WindowSize size = {360, 640}) {
    // The final 0 keeps a driver already set in the environment. This has to come before Open,
    // because SDL picks its driver when video starts.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    WindowOptions options;
    options.width = size.width;
    options.height = size.height;
    return Window::Open(options);
}

struct WindowTest : ::testing::Test {
    Scene scene;
    // Opened while the fixture is constructed, so SetUp only has to check the result. Being
    // declared after the scene, it is destroyed before it.
    std::unique_ptr<Window> window = OpenWindow();
    void SetUp() override { ASSERT_TRUE(window) << "no window: " << SDL_GetError(); }

    // SDL copies the event into its queue, so passing the address of a local is fine. A failed
    // ASSERT here leaves only this helper; the test is marked failed but runs on.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Fills the button member of the event union, so the type must be a button press or release.
    // Positions are in window pixels from the top left.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // Unlike Mouse, positions are fractions of the window, from 0 to 1, measured from the top
    // left.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // Returns the scene's live input, so a reference kept from one call also shows what later
    // pumps change.
    const Input& Pump() {
        window->PumpEvents(scene);
        return scene.input();
    }
};

// F11 is the window's: full screen on the desktop and back, and the scene never sees it. The
// wheel reaches the scene in notches, away from the user positive.
TEST_F(WindowTest, F11TogglesFullScreenAndTheWheelReachesTheScene) {
    auto key = [&](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        Push(e);
    };
    ASSERT_FALSE(window->fullscreen());
    key(SDLK_F11);
    Pump();
    EXPECT_TRUE(window->fullscreen());
    key(SDLK_F11);
    key(SDLK_r);
    Pump();
    EXPECT_FALSE(window->fullscreen());
    scene.input().Sample();
    ASSERT_EQ(scene.input().keys().size(), 1u);
    EXPECT_EQ(scene.input().keys()[0].key, Key::R);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    Push(wheel);
    Pump();
    scene.input().Sample();
    EXPECT_EQ(scene.input().wheel(), -2);
    scene.input().Sample();
    EXPECT_EQ(scene.input().wheel(), 0) << "one frame's wheel";
}

TEST_F(WindowTest, ReportsItsPixelSizeAsTheScreen) {
    const Input& in = Pump();
    EXPECT_EQ(in.screenWidth, window->pixelWidth());
    EXPECT_EQ(in.screenHeight, window->pixelHeight());
    EXPECT_EQ(window->pixelWidth(), 360);  // the dummy driver has no high-DPI scaling
    EXPECT_EQ(window->pixelHeight(), 640);
    window->Step(scene);  // a whole frame draws and presents without a display
}

TEST(WindowFitTest, ABiggerSizeShrinksToTheAreaKeepingItsShape) {
    struct Case {
        const char* what;
        WindowSize wanted, area, expected;
    };
    // The smaller of the two ratios scales both sides and fractions are dropped: 1080 x 1920 in
    // 1366 x 728 gives 1080 * 728 / 1920 = 409.5, so 409. The sliver's height would be 0.08 and is
    // raised to 1. An area of 0 x 0 sets no limit.
    const Case cases[] = {
        {"fits", {540, 960}, {1280, 1024}, {540, 960}},
        {"exactly fits", {1280, 1024}, {1280, 1024}, {1280, 1024}},
        {"too tall", {1080, 1920}, {1366, 728}, {409, 728}},
        {"too wide", {3000, 1000}, {1920, 1040}, {1920, 640}},
        {"too big both ways, width decides", {4000, 2000}, {1920, 1080}, {1920, 960}},
        {"too big both ways, height decides", {2160, 3840}, {1920, 1080}, {607, 1080}},
        {"a sliver stays at least a pixel", {10000, 1}, {800, 600}, {800, 1}},
        {"no area known", {1080, 1920}, {0, 0}, {1080, 1920}},
        {"nothing asked", {0, -5}, {800, 600}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSize got = Window::FitSize(c.wanted, c.area);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

// The window manager's frame is known once the window is up: the window is made to fit with it,
// centred frame and all, or left where it is when it fits already.
TEST(WindowFitTest, AWindowFitsTheUsableAreaWithItsFrame) {
    struct Case {
        const char* what;
        WindowSize size, asked;
        ScreenArea area;
        WindowFrame frame;
        std::optional<WindowPlace> expected;
    };
    const WindowFrame titleBar{20, 1, 5, 1};
    const Case cases[] = {
        {"fits with its frame", {540, 960}, {540, 960}, {0, 0, 1280, 1024}, titleBar, {}},
        {"fits exactly", {1278, 999}, {1278, 999}, {0, 0, 1280, 1024}, titleBar, {}},
        {"the title bar pushes the bottom off the screen",
         {576, 1024},
         {1080, 1920},
         {0, 0, 1280, 1024},
         titleBar,
         WindowPlace{359, 20, {561, 999}}},
        {"a panel above and a dock beside",
         {409, 728},
         {1080, 1920},
         {60, 40, 1306, 728},
         {30, 2, 4, 2},
         WindowPlace{518, 70, {390, 694}}},
        {"too wide for the side borders",
         {1920, 640},
         {3000, 1000},
         {0, 0, 1920, 1040},
         {24, 8, 8, 8},
         WindowPlace{8, 211, {1904, 634}}},
        {"no area known", {1080, 1920}, {1080, 1920}, {0, 0, 0, 0}, titleBar, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<WindowPlace> got = Window::FitFramed(c.size, c.asked, c.area, c.frame);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->size.width, c.expected->size.width);
        EXPECT_EQ(got->size.height, c.expected->size.height);
        EXPECT_EQ(got->x, c.expected->x);
        EXPECT_EQ(got->y, c.expected->y);
    }
}

TEST(WindowFitTest, OpensWithinTheDisplaysUsableArea) {
    auto window = OpenWindow({1080, 1920});
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    // On a display large enough for the request, FitSize would change nothing and the comparison
    // below would prove nothing.
    ASSERT_LT(usable.h, 1920) << "the dummy display is expected to be smaller than the window";
    WindowSize expected = Window::FitSize({1080, 1920}, {usable.w, usable.h});
    EXPECT_EQ(window->pixelWidth(), expected.width);
    EXPECT_EQ(window->pixelHeight(), expected.height);
}

TEST_F(WindowTest, MouseAndFirstFingerAreOnePointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    const Input& in = Pump();
    EXPECT_TRUE(in.rawDown());
    EXPECT_EQ(in.rawPosition(), (Vec2{100, 440}));  // y flipped: origin bottom-left
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);          // the mouse owns the pointer
    EXPECT_EQ(Pump().rawPosition(), (Vec2{100, 440}));
    Mouse(SDL_MOUSEBUTTONUP, 120, 220);
    EXPECT_FALSE(Pump().rawDown());

    // With the mouse released, a finger can take the pointer: 0.5 * 360 = 180 across, and 0.25 *
    // 640 = 160 from the top, which is 480 from the bottom.
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    EXPECT_TRUE(Pump().rawDown());
    EXPECT_EQ(in.rawPosition(), (Vec2{180, 480}));
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    EXPECT_TRUE(Pump().rawDown());
    EXPECT_EQ(in.rawPosition(), (Vec2{90, 320}));
    // Lifting the ignored finger must not end the press that finger 7 still holds.
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    EXPECT_TRUE(Pump().rawDown());
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    EXPECT_FALSE(Pump().rawDown());
}

TEST_F(WindowTest, TapWithinOnePumpIsSeenOverTwoFrames) {
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    Mouse(SDL_MOUSEBUTTONUP, 50, 50);
    // Records the button as up, since the queued tap has not been pumped yet; the next Sample
    // needs that to see an edge.
    scene.input().Sample();
    // The pump stops short of the release and leaves it for the next one; taking both at once
    // would end with the button up and lose the tap.
    EXPECT_TRUE(Pump().rawDown());
    scene.input().Sample();
    EXPECT_TRUE(scene.input().GetMouseButtonDown());
    EXPECT_FALSE(Pump().rawDown());
    scene.input().Sample();
    EXPECT_TRUE(scene.input().GetMouseButtonUp());
}

// Input that arrives while a step sleeps until the next frame is taken in then and reaches the
// scene with the next frame: a press and release together are still seen over two frames.
TEST_F(WindowTest, TapDuringTheWaitForTheNextFrameIsSeenOverTwoFrames) {
    window->Step(scene);
    // SDL allows events to be pushed from any thread, so the tap can arrive while Step blocks this
    // one.
    std::thread tapper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
        Mouse(SDL_MOUSEBUTTONUP, 50, 50);
    });
    window->Step(scene);  // most likely asleep when the tap comes
    tapper.join();
    std::vector<bool> down;
    // Thread timing decides which step shows the press, so the checks ask only that one of the
    // three does and that the last is up again.
    for (int i = 0; i < 3; ++i) {
        window->Step(scene);
        down.push_back(scene.input().rawDown());
    }
    EXPECT_NE(std::find(down.begin(), down.end(), true), down.end());
    EXPECT_FALSE(down.back());
}

TEST_F(WindowTest, AFrameThatLooksTheSameIsNotShownAgain) {
    Pump();
    EXPECT_TRUE(window->Present(scene));
    EXPECT_FALSE(window->Present(scene));
    auto* cam = scene.CreateObject("cam")->AddComponent<Camera>();
    // Changing just the camera's background has to count as a new picture, though the scene holds
    // no other object.
    cam->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    EXPECT_TRUE(window->Present(scene));
    EXPECT_FALSE(window->Present(scene));
}

TEST_F(WindowTest, CloseAndStopSignalsRequestQuit) {
    EXPECT_FALSE(window->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Pump();
    EXPECT_TRUE(window->quitRequested());

    // Closes the first window before opening the next; assigning directly would have both open for
    // a moment. The earlier quit request must not carry over.
    window.reset();
    window = OpenWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->quitRequested());
    // The handler runs before raise returns, so no pump is needed before the check. With the
    // default action, the signal would end the test process.
    std::raise(SIGTERM);  // caught by the window's handler
    EXPECT_TRUE(window->quitRequested());
}

}  // namespace
