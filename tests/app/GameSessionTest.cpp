// A game on a data directory whose disk fills during play: the player is told that the
// progress is not saved, and the game goes on with the progress it has in memory.
#include <gtest/gtest.h>

#include "app/Fairness.h"
#include "app/GameSession.h"
#include "engine/platform/Prefs.h"
#include "flow/GameController.h"
#include "flow/PrefKeys.h"
#include "tests/engine/platform/FullDisk.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

TEST(GameSessionTest, NextAfterTheDiskFillsStartsTheNextLevel) {
    TempDir dir;
    {
        FullDisk disk;  // made first: the store is opened through it, and closed before it goes
        SessionOptions options;
        options.quietLog = true;
        options.persist = true;
        options.dataDir = dir.path();
        GameSession session(options);
        ASSERT_TRUE(session.ok()) << session.error();
        std::string why;
        ASSERT_TRUE(session.EnterLevel(1, &why)) << why;
        disk.setFull(true);

        const auto& attempts = GameController::Instance()->attempts().records();
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            Stroke solution;
            ASSERT_TRUE(LoadLevelSolution(level, 0, solution, &why)) << why;
            size_t before = attempts.size();
            PlayStroke(session, solution);
            for (int f = 0; f < 15 * 60 && attempts.size() == before; ++f) session.Frame();
            ASSERT_EQ(attempts.size(), before + 1);
            session.RunSeconds(1.5);  // the win panel
            if (level == 1) {
                EXPECT_NE(session.Find("SaveNotice"), nullptr) << "the player is told";
            }
            EXPECT_EQ(attempts.back().level, level);
            EXPECT_EQ(attempts.back().result, AttemptResult::Won);
            ASSERT_TRUE(session.PressButton("NextButton", &why)) << why;
            session.RunSeconds(0.5);
        }
        EXPECT_GT(disk.refused(), 0);
        EXPECT_NE(session.prefs().saveProblem().find("full"), std::string::npos)
            << session.prefs().saveProblem();
        EXPECT_EQ(session.prefs().GetInt(PrefKeys::kLevel), 3);
        EXPECT_EQ(session.prefs().GetInt(PrefKeys::kCountLvUnlock), 3);
    }
    // The store keeps what it held when the disk filled.
    auto reopened = engine::Prefs::Open(dir.path() / "prefs.sqlite3");
    EXPECT_EQ(reopened->GetInt(PrefKeys::kLevel, -1), 0);
    EXPECT_EQ(reopened->saveProblem(), "");
}

}  // namespace
