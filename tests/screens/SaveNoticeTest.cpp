// The notice that progress is not being saved, on the real scene.
#include <fstream>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

bool NoticeUp(GameSession& session) { return session.Find("SaveNotice") != nullptr; }

TEST(SaveNoticeTest, AnUnwritableDataDirShowsTheNoticeForAFewSeconds) {
    TempDir dir;
    std::ofstream(dir.path() / "plain-file") << "not a folder";  // no folder can be made below
    SessionOptions o;
    o.quietLog = true;
    o.persist = true;
    // The parent of this path is a regular file, so creating the folder fails whatever rights the
    // user running the test has, which permission bits would not ensure.
    o.dataDir = dir.path() / "plain-file" / "data";
    GameSession session(o);
    ASSERT_TRUE(session.ok()) << session.error();
    session.Frame();
    EXPECT_TRUE(NoticeUp(session));
    // The notice is still up a frame after 5 seconds and gone 1.5 seconds later, so the test
    // leaves some room for the exact moment it closes.
    session.RunSeconds(5);
    EXPECT_TRUE(NoticeUp(session));
    session.RunSeconds(1.5);
    EXPECT_FALSE(NoticeUp(session));
    session.RunSeconds(10);
    EXPECT_FALSE(NoticeUp(session));  // once per session
}

TEST(SaveNoticeTest, StaysHiddenWhenNothingIsMeantToBeKeptOrAllIsKept) {
    TempDir dir;
    // The data directory is set in both runs and can be created, so persist is the only
    // difference: in memory nothing is kept, yet that is intended and needs no notice.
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
