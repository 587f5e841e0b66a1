// The keys a desktop player expects in the game's window, sent as SDL key events through a real
// window (SDL's dummy driver): Escape closes the popup on top, else goes back a screen; R plays
// the level again from its start.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/DesktopKeys.h"
#include "app/GameSession.h"
#include "engine/platform/Log.h"
#include "engine/render/Window.h"
#include "engine/services/EventLog.h"
#include "tests/app/DummyWindow.h"

namespace {

class DesktopKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = OpenDummyWindow();
        ASSERT_TRUE(window) << SDL_GetError();
        SessionOptions session;
        session.quietLog = true;
        session.offline = false;
        std::string why;
        game = GameSession::OpenLevel(session, 1, &why);
        ASSERT_TRUE(game) << why;
    }
    // The key pressed in the window, and one frame of the game that sees it.
    bool Press(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window->PumpEvents(game->scene());
        game->Frame();
        bool atTop = HandleDesktopKeys(*game);
        game->RunSeconds(0.5);
        return atTop;
    }
    int Resets() {
        int n = 0;
        for (const auto& e : game->events().events())
            n += e.value("event", "") == "Click_reset" ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<GameSession> game;
};

TEST_F(DesktopKeysTest, EscapeClosesThePopupThenGoesBackAScreenAndRRestarts) {
    std::string why;
    ASSERT_TRUE(game->PressButton("KeysButton", &why)) << why;
    game->RunSeconds(0.5);
    ASSERT_NE(game->Find("Shop"), nullptr);
    EXPECT_FALSE(Press(SDLK_r));
    EXPECT_EQ(Resets(), 0) << "no restart under a popup";
    EXPECT_FALSE(Press(SDLK_ESCAPE));
    EXPECT_EQ(game->Find("Shop"), nullptr);
    ASSERT_NE(game->Find("MainPanel"), nullptr) << "only the popup went";

    EXPECT_FALSE(Press(SDLK_r));
    EXPECT_EQ(Resets(), 1);

    EXPECT_FALSE(Press(SDLK_ESCAPE));
    ASSERT_NE(game->Find("HomePanel"), nullptr);
    ASSERT_TRUE(game->PressButton("LevelButton", &why)) << why;
    game->RunSeconds(0.5);
    ASSERT_NE(game->Find("PickLevelPanel"), nullptr);
    EXPECT_FALSE(Press(SDLK_ESCAPE));
    EXPECT_EQ(game->Find("PickLevelPanel"), nullptr);
    EXPECT_NE(game->Find("HomePanel"), nullptr);
    EXPECT_TRUE(Press(SDLK_ESCAPE)) << "the home screen has nothing to go back to";
}

}  // namespace
