// What `inkguard edit` opens: a copy of a shipped level with its solutions and texts, under a
// name no stored level has, or a stored level under its own name. And the editor in a window:
// what closing the window does to a level that is not saved, and how its draft is found again.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/EditorWindow.h"
#include "editor/EditorScreen.h"
#include "editor/LevelStore.h"
#include "engine/platform/Log.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "tests/app/DummyWindow.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

TEST(EditorStartTest, ACopyOfAShippedLevelCarriesItsSolutionsAndTextsUnderAFreeName) {
    TempDir dir;
    EditorStart start;
    std::string why;
    ASSERT_TRUE(LoadEditorStart({3, "", ""}, dir.path(), start, &why)) << why;
    EXPECT_EQ(start.name, "Level_3_copy");
    EXPECT_TRUE(start.doc.Validate(start.name, &why)) << why;
    ASSERT_EQ(start.doc.solutions.size(), 2u);
    EXPECT_GT(start.doc.solutions[0].size(), 2u);
    EXPECT_FALSE(start.doc.settings().question.empty());

    // Stored once, the next copy takes another name; the stored one opens as it was saved.
    ASSERT_TRUE(editor::LevelStore(dir.path()).Save(start.name, start.doc, false, &why)) << why;
    EditorStart again;
    ASSERT_TRUE(LoadEditorStart({3, "", ""}, dir.path(), again, &why)) << why;
    EXPECT_EQ(again.name, "Level_3_copy_2");
    EditorStart stored;
    ASSERT_TRUE(LoadEditorStart({0, "", "Level_3_copy"}, dir.path(), stored, &why)) << why;
    EXPECT_EQ(stored.name, "Level_3_copy");
    EXPECT_TRUE(stored.doc == start.doc);

    EXPECT_FALSE(LoadEditorStart({99, "", ""}, dir.path(), again, &why));
    EXPECT_NE(why.find("there is no level 99"), std::string::npos) << why;
}

// `edit --file` refuses what is not a shared level with the reason, as import does.
TEST(EditorStartTest, AFileThatIsNotASharedLevelIsRefusedWithItsReason) {
    TempDir dir;
    std::ifstream in(std::string(INKGUARD_TEST_FIXTURES) + "/editor/shared.json");
    nlohmann::json shared = nlohmann::json::parse(in);
    auto& components = shared["template"]["components"];
    components.insert(components.begin(), nlohmann::json::object({{"type", 5}}));
    const std::string typed = (dir.path() / "typed.json").string();
    std::ofstream(typed) << shared.dump();
    struct Case {
        std::string file, message;
    };
    for (const Case& c :
         {Case{typed, "typed.json: at /template/components/0/type: expected a string, got 5"},
          Case{"/dev/zero", "/dev/zero: is not a regular file"},
          Case{dir.path().string(), dir.path().string() + ": is a folder"}}) {
        SCOPED_TRACE(c.file);
        EditorStart start;
        std::string why;
        EXPECT_FALSE(LoadEditorStart({0, c.file, ""}, dir.path() / "data", start, &why));
        EXPECT_EQ(why, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
}

// A real window on SDL's dummy driver, driven by the events a window manager and a mouse send.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = OpenDummyWindow();
        ASSERT_TRUE(window) << SDL_GetError();
        flags.dataDir = data.path();
        engine::Log::SetQuiet(true);
    }
    void TearDown() override {
        editor::SetWriteFaults(nullptr);
        session.reset();
        window.reset();
        engine::Log::SetQuiet(false);
    }
    void Open(const std::string& name) {
        EditorStart start;
        start.name = name;
        session = std::make_unique<EditorSession>(*window, flags, std::move(start));
        ASSERT_TRUE(session->Step());
    }
    // A level with a hero on the ground, placed as the palette places them.
    void Build() {
        session->screen().model().Place("ground", {0, -20});
        session->screen().model().Place("hero", {0, -16});
        ASSERT_TRUE(session->Step());
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // A click of the left button on a button of the editor's UI.
    void Click(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        engine::Rect r = button->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        int x = static_cast<int>(r.x + r.width / 2);
        int y = window->pixelHeight() - static_cast<int>(r.y + r.height / 2);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            Push(e);
            ASSERT_TRUE(session->Step());
        }
        ASSERT_TRUE(session->Step());
    }
    std::vector<std::string> Stored() { return editor::LevelStore(data.path()).Names(); }
    void Key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        Push(e);
    }
    // The pointer moved to window pixels (origin bottom-left), no button held.
    void Hover(engine::Vec2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = window->pixelHeight() - static_cast<int>(at.y);
        Push(e);
    }
    void Wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        Push(e);
    }
    // A press of the left button at a world point, a drag in `steps` frames and a release.
    void DragInTheLevel(engine::Vec2 from, engine::Vec2 to, int steps) {
        auto put = [&](Uint32 type, engine::Vec2 world) {
            engine::Vec2 at = session->screen().ScreenOfWorld(world);
            SDL_Event e{};
            e.type = type;
            int x = static_cast<int>(at.x), y = window->pixelHeight() - static_cast<int>(at.y);
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = x;
                e.motion.y = y;
                e.motion.state = SDL_BUTTON_LMASK;
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = y;
            }
            Push(e);
            ASSERT_TRUE(session->Step());
        };
        put(SDL_MOUSEBUTTONDOWN, from);
        for (int i = 1; i <= steps; ++i)
            put(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / steps));
        put(SDL_MOUSEBUTTONUP, to);
        ASSERT_TRUE(session->Step());
    }
    void KeyWith(SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        Push(e);
        ASSERT_TRUE(session->Step());
        ASSERT_TRUE(session->Step());
    }
    void TypeText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        Push(e);
        ASSERT_TRUE(session->Step());
        ASSERT_TRUE(session->Step());
    }
    static engine::Rect RectOf(engine::Button* b) {
        return b->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    }

    TempDir data;
    CommonFlags flags;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<EditorSession> session;
    engine::Log::Capture log;
};

struct CloseRequest {
    const char* name;
    std::function<void(engine::Window&)> send;
    bool asks;  // a stop signal is not asked about: the window goes
};

void PrintTo(const CloseRequest& c, std::ostream* os) { *os << c.name; }

void PushEvent(SDL_Event e) { EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

const CloseRequest kCloseRequests[] = {
    {"Quit",
     [](engine::Window&) {
         SDL_Event e{};
         e.type = SDL_QUIT;
         PushEvent(e);
     },
     true},
    {"WindowClose",
     [](engine::Window& w) {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_CLOSE;
         e.window.windowID = SDL_GetWindowID(w.sdlWindow());
         PushEvent(e);
     },
     true},
    {"Sigterm", [](engine::Window&) { std::raise(SIGTERM); }, false},
};

class EditorCloseTest : public EditorWindowTest,
                        public ::testing::WithParamInterface<CloseRequest> {};

TEST_P(EditorCloseTest, AnUnsavedLevelIsAskedAboutThenKeptAsADraft) {
    Open("Tower");
    Build();
    editor::LevelDocument edited = session->screen().model().doc();
    GetParam().send(*window);
    if (GetParam().asks) {
        ASSERT_TRUE(session->Step()) << "closed at once";
        EXPECT_EQ(session->screen().status().rfind("Not saved: close again to quit", 0), 0u)
            << session->screen().status();
        EXPECT_FALSE(window->quitRequested());
        EXPECT_TRUE(Stored().empty());
        ASSERT_TRUE(session->Step()) << "the question stays until it is answered";
        GetParam().send(*window);
    }
    EXPECT_FALSE(session->Step());
    EXPECT_FALSE(session->leftForHome());
    EXPECT_TRUE(window->quitRequested()) << "the program around the editor quits too";
    ASSERT_EQ(Stored(), std::vector<std::string>{"Tower"});
    std::string why;
    auto kept = editor::LevelStore(data.path()).Load("Tower", &why);
    ASSERT_TRUE(kept) << why;
    EXPECT_TRUE(kept->doc == edited);
    EXPECT_FALSE(kept->proven);
    EXPECT_TRUE(log.Contains(
        "editor: the unsaved level is kept as the draft \"Tower\" (the editor's Open lists it)"));
}

TEST_P(EditorCloseTest, ASavedLevelClosesAtOnceAndNothingMoreIsWritten) {
    Open("Tower");
    Build();
    session->screen().Save();
    ASSERT_EQ(Stored(), std::vector<std::string>{"Tower"});
    auto before = editor::LevelStore(data.path()).Load("Tower", nullptr);
    GetParam().send(*window);
    EXPECT_FALSE(session->Step());
    EXPECT_EQ(Stored(), std::vector<std::string>{"Tower"});
    EXPECT_TRUE(editor::LevelStore(data.path()).Load("Tower", nullptr)->doc == before->doc);
}

INSTANTIATE_TEST_SUITE_P(Requests, EditorCloseTest, ::testing::ValuesIn(kCloseRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// The draft is written as Save writes, into a temporary file renamed over NAME.json. When the
// disk cannot take it, the window stays and says so, with nothing half written left; closed
// again it goes without it, or keeps it once there is room.
TEST_F(EditorWindowTest, ADraftTheDiskCannotTakeIsSaidAndTheWindowStays) {
    const std::string notKept = "editor: the unsaved level could not be kept as a draft: " +
                                (data.path() / "levels/Tower.json").string() +
                                ": cannot be written (" + std::strerror(ENOSPC) + ")";
    for (const auto& [request, roomAgain] :
         {std::pair{&kCloseRequests[0], true}, std::pair{&kCloseRequests[1], false}}) {
        SCOPED_TRACE(std::string(request->name) + (roomAgain ? ", room again" : ", still full"));
        TearDown();
        std::filesystem::remove_all(data.path() / "levels");
        SetUp();
        Open("Tower");
        Build();
        editor::LevelDocument edited = session->screen().model().doc();
        const size_t logged = log.Count(notKept);
        bool full = true;
        std::vector<editor::WriteStep> steps;
        editor::SetWriteFaults([&](editor::WriteStep step) {
            steps.push_back(step);
            return full && step == editor::WriteStep::Write ? ENOSPC : 0;
        });
        for (int i = 0; i < 2; ++i) {
            request->send(*window);
            ASSERT_TRUE(session->Step()) << "closed with the level lost, close " << i + 1;
        }
        const std::string& status = session->screen().status();
        EXPECT_EQ(status.rfind("Not kept as a draft: ", 0), 0u) << status;
        EXPECT_NE(status.find(std::strerror(ENOSPC)), std::string::npos) << status;
        EXPECT_NE(status.find("close again to quit without it"), std::string::npos) << status;
        EXPECT_FALSE(window->quitRequested());
        EXPECT_TRUE(std::filesystem::is_empty(data.path())) << "a half-written draft is left";

        full = !roomAgain;
        steps.clear();
        request->send(*window);
        EXPECT_FALSE(session->Step());
        EXPECT_TRUE(window->quitRequested());
        if (roomAgain) {
            EXPECT_EQ(steps, (std::vector<editor::WriteStep>{
                                 editor::WriteStep::Create, editor::WriteStep::Write,
                                 editor::WriteStep::Sync, editor::WriteStep::Rename,
                                 editor::WriteStep::Tidy, editor::WriteStep::Tidy}));
            ASSERT_EQ(Stored(), std::vector<std::string>{"Tower"});
            EXPECT_TRUE(editor::LevelStore(data.path()).Load("Tower", nullptr)->doc == edited);
        } else {
            EXPECT_TRUE(std::filesystem::is_empty(data.path()));
        }
        EXPECT_EQ(log.Count(notKept) - logged, roomAgain ? 1u : 2u) << "each try logged";
    }

    // A stop signal does not wait for an answer: it goes at once, the draft tried once.
    TearDown();
    std::filesystem::remove_all(data.path() / "levels");
    SetUp();
    Open("Tower");
    Build();
    editor::SetWriteFaults([](editor::WriteStep) { return ENOSPC; });
    const size_t logged = log.Count(notKept);
    kCloseRequests[2].send(*window);
    EXPECT_FALSE(session->Step());
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
    EXPECT_EQ(log.Count(notKept), logged + 1);
}

// A draft of a level stored before goes beside it, and Open (in the panel of the level's
// settings) finds both: a tap on a row opens it, asking first when the sheet has changes.
TEST_F(EditorWindowTest, TheDraftIsFoundAgainWithOpen) {
    Open("Tower");
    Build();
    session->screen().Save();
    session->screen().model().Place("wall", {8, -10});
    editor::LevelDocument unsaved = session->screen().model().doc();
    for (int i = 0; i < 2; ++i) {
        kCloseRequests[0].send(*window);
        session->Step();
    }
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Tower", "Tower_2"}));
    EXPECT_FALSE(editor::LevelStore(data.path()).Load("Tower", nullptr)->doc == unsaved)
        << "the stored level keeps what was saved";

    TearDown();
    SetUp();
    Open("MyLevel");
    Click(session->screen().ToolbarButton("Open"));
    ASSERT_TRUE(session->screen().openShown());
    EXPECT_EQ(session->screen().OpenList(),
              (std::vector<std::string>{"Tower (draft)", "Tower_2 (draft)"}));
    session->screen().model().Place("hero", {0, 0});  // the sheet has a change of its own
    Click(session->screen().OpenRow("Tower_2"));
    EXPECT_EQ(session->screen().status().rfind("Not saved: tap \"Tower_2\" again", 0), 0u)
        << session->screen().status();
    EXPECT_EQ(session->screen().levelName(), "MyLevel");
    Click(session->screen().OpenRow("Tower_2"));
    EXPECT_EQ(session->screen().levelName(), "Tower_2");
    EXPECT_TRUE(session->screen().model().doc() == unsaved);
    EXPECT_FALSE(session->screen().openShown());
}

// Escape closes what is open, then clears the selection, then goes home, asking first (the
// question Home asks) when the level is not saved.
TEST_F(EditorWindowTest, EscapeClosesThePopupThenGoesHomeAskingFirst) {
    Open("Tower");
    Build();
    session->screen().ShowOpen();
    session->screen().model().Select("Hero");
    // A key pressed, and the frames that take it in: whether the editor goes on.
    auto escape = [&] {
        Key(SDLK_ESCAPE);
        return session->Step() && session->Step();
    };
    ASSERT_TRUE(escape());
    EXPECT_FALSE(session->screen().openShown());
    EXPECT_FALSE(session->screen().model().selection().empty());
    ASSERT_TRUE(escape());
    EXPECT_TRUE(session->screen().model().selection().empty());
    ASSERT_TRUE(escape()) << "left with the level not saved, unasked";
    EXPECT_EQ(session->screen().status(),
              "Not saved: press Home (or Escape) again to leave without saving");
    EXPECT_FALSE(escape());
    EXPECT_TRUE(session->leftForHome());
    EXPECT_FALSE(window->quitRequested());
}

// The wheel over the palette scrolls it; over the level it scrolls nothing.
TEST_F(EditorWindowTest, TheWheelScrollsThePaletteUnderThePointerOnly) {
    Open("Tower");
    editor::EditorScreen& screen = session->screen();
    engine::Button* first = screen.PaletteButton("hero");
    engine::Rect before = RectOf(first);
    Hover(screen.ScreenOfWorld({0, 0}));
    Wheel(-2);
    ASSERT_TRUE(session->Step());
    ASSERT_TRUE(session->Step());
    EXPECT_EQ(RectOf(first).y, before.y) << "the wheel over the level scrolls no list";
    Hover({before.x + before.width / 2, before.y + before.height / 2});
    Wheel(-2);
    ASSERT_TRUE(session->Step());
    ASSERT_TRUE(session->Step());
    EXPECT_GT(RectOf(first).y, before.y + before.height) << "down the list by two notches";
    Wheel(5);
    ASSERT_TRUE(session->Step());
    ASSERT_TRUE(session->Step());
    EXPECT_EQ(RectOf(first).y, before.y) << "back at the top, and no further";
}

// A solution line is drawn as the game draws a player's line: drawn across a no-draw area it
// stops at the area's edge, and its points lie as far apart as the game keeps them.
TEST_F(EditorWindowTest, ASolutionLineStopsAtANoDrawAreaAsAPlayersLineDoes) {
    Open("Tower");
    Build();
    session->screen().model().Place("noink", {0, 0});  // 14 x 16: from x = -7 to 7
    session->screen().CycleLine();
    DragInTheLevel({-14, 0}, {14, 0}, 40);
    const auto& solutions = session->screen().model().doc().solutions;
    ASSERT_EQ(solutions.size(), 1u) << session->screen().status();
    const editor::StrokePoints& line = solutions[0];
    ASSERT_GE(line.size(), 5u);
    // At its edge: the game's marker, which chases the pointer, may run on a little past it.
    EXPECT_GT(line.back().x, -9.5f) << "stopped well short of it";
    for (size_t i = 0; i < line.size(); ++i) {
        EXPECT_LT(line[i].x, -6.5f) << "drawn into the no-draw area, point " << i;
        if (i > 0) EXPECT_GE(engine::Vec2::Distance(line[i - 1], line[i]), 0.1f - 1e-4f) << i;
    }
    EXPECT_NEAR(line.front().x, -14, 1.0f) << "begun where the press was";
}

// The window's keys and clipboard reach the row being typed: the caret moved with Home and
// the arrows, Ctrl+A taking the row's text (not the level's objects), Ctrl+C and Ctrl+V through
// the system's clipboard.
TEST_F(EditorWindowTest, TheCaretAndTheClipboardWorkInARowBeingTyped) {
    Open("Tower");
    Build();
    session->screen().model().ClearSelection();
    ASSERT_TRUE(session->screen().FocusRow("Win text"));
    TypeText("Made it");
    KeyWith(SDLK_HOME, KMOD_NONE);
    TypeText("You ");
    KeyWith(SDLK_RIGHT, KMOD_NONE);
    KeyWith(SDLK_DELETE, KMOD_NONE);  // the "a"
    TypeText("o");
    KeyWith(SDLK_END, KMOD_NONE);
    KeyWith(SDLK_BACKSPACE, KMOD_NONE);
    TypeText("t!");
    EXPECT_EQ(session->screen().PanelRows()[4].value, "You Mode it!");
    KeyWith(SDLK_a, KMOD_LCTRL);
    EXPECT_TRUE(session->screen().model().selection().empty());
    KeyWith(SDLK_c, KMOD_LCTRL);
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "You Mode it!");
    SDL_free(copied);
    ASSERT_EQ(SDL_SetClipboardText("Made it!"), 0) << SDL_GetError();
    KeyWith(SDLK_v, KMOD_LCTRL);
    KeyWith(SDLK_RETURN, KMOD_NONE);
    EXPECT_EQ(session->screen().model().doc().settings().win, "Made it!");
}

}  // namespace
