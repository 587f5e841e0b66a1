// The notice that progress is not being saved, on the real scene.
#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Label.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

// Runs a whole game session against different data directories and checks whether the notice
// object can be found in the scene. One test gives a path that cannot be created, one a store
// claimed by a forked process, and one a usable path with persistence on and off. The session
// takes its options at construction, so each test fills them in first, then advances frames and
// asks NoticeUp.
bool NoticeUp(GameSession& session) { return session.Find("SaveNotice") != nullptr; }

TEST(SaveNoticeTest, AnUnwritableDataDirShowsTheNoticeForAFewSeconds) {
    TempDir dir;
    std::ofstream(dir.path() / "plain-file") << "not a folder";  // no folder can be made below
    SessionOptions o;
    o.quietLog = true;
    o.persist = true;
    o.dataDir = dir.path() / "plain-file" / "data";
    GameSession session(o);
    ASSERT_TRUE(session.ok()) << session.error();
    session.Frame();
    EXPECT_TRUE(NoticeUp(session));
    session.RunSeconds(5);
    EXPECT_TRUE(NoticeUp(session));
    // The notice is still up after 5 seconds and gone after 6.5, so its end has to fall between
    // the two.
    session.RunSeconds(1.5);
    EXPECT_FALSE(NoticeUp(session));
    session.RunSeconds(10);
    EXPECT_FALSE(NoticeUp(session));  // once per session
}

// Another copy of the game keeps the store: the notice says that the game is open elsewhere.
TEST(SaveNoticeTest, SaysSoWhenAnotherCopyOfTheGameKeepsTheProgress) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        std::filesystem::create_directories(dir.path() / "data");
        // The claim lives in this local, so the child has to stay inside the block, in pause(),
        // while the parent's session runs. It reports k for a claim it got and - for none.
        auto claim = engine::Prefs::Claim(dir.path() / "data" / "prefs.sqlite3");
        if (write(ready[1], claim ? "k" : "-", 1) != 1) _exit(4);
        pause();  // until killed
        _exit(0);
    }
    // A failed ASSERT returns from the test early; the destructor still kills and reaps the child,
    // which would otherwise stay in pause().
    struct Reaped {
        pid_t pid;
        ~Reaped() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reaped{other};
    char b = 0;
    // Blocks until the child has tried its claim, so that the session below cannot reach the store
    // first.
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    EXPECT_EQ(b, 'k');
    SessionOptions o;
    o.quietLog = true;
    o.persist = true;
    o.dataDir = dir.path() / "data";
    {
        GameSession session(o);
        ASSERT_TRUE(session.ok()) << session.error();
        session.Frame();
        ASSERT_TRUE(NoticeUp(session));
        auto* label = session.Find("SaveNoticeLabel")->GetComponent<engine::Label>();
        EXPECT_EQ(label->text, "The game is open in another window: progress will not be saved");
    }
    close(ready[0]);
    close(ready[1]);
}

TEST(SaveNoticeTest, StaysHiddenWhenNothingIsMeantToBeKeptOrAllIsKept) {
    TempDir dir;
    for (bool persist : {false, true}) {
        SCOPED_TRACE(persist ? "kept in a data dir" : "in memory");
        SessionOptions o;
        o.quietLog = true;
        o.persist = persist;
        o.dataDir = dir.path() / "data";
        GameSession session(o);
        ASSERT_TRUE(session.ok()) << session.error();
        session.RunSeconds(1);
        EXPECT_FALSE(NoticeUp(session));
    }
}

}  // namespace
