#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/platform/TestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(p, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << p;
}

std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("prefs.sqlite3.damaged-") && !companion) out.push_back(e.path());
    }
    return out;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    TempDir dir;
    fs::path file = dir.path() / "prefs.sqlite3";
    Log::Capture log;
};

TEST_F(PrefsTest, StoresReadsAndDeletesIntegers) {
    auto prefs = Prefs::InMemory();
    EXPECT_EQ(prefs->GetInt("level"), 0);
    EXPECT_EQ(prefs->GetInt("level", -7), -7);
    EXPECT_FALSE(prefs->HasKey("level"));

    // Keys come from outside: they must go in as data, whole, never as SQL.
    Entries entries = {{"level", 4},
                       {"", 1},
                       {"x'); DROP TABLE prefs; --", INT_MIN},
                       {std::string("a\0b", 3), INT_MAX},
                       {"a", 0},
                       {"ключ", -1}};
    for (auto& [k, v] : entries) prefs->SetInt(k, 99);
    for (auto& [k, v] : entries) prefs->SetInt(k, v);  // overwrites
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(prefs->All(), entries);
    for (auto& [k, v] : entries) {
        EXPECT_TRUE(prefs->HasKey(k)) << k;
        EXPECT_EQ(prefs->GetInt(k, 12345), v) << k;
    }

    prefs->DeleteKey("level");
    prefs->DeleteKey("never set");
    EXPECT_FALSE(prefs->HasKey("level"));
    EXPECT_EQ(prefs->GetInt("level", 3), 3);
    EXPECT_TRUE(prefs->HasKey("a"));
    EXPECT_EQ(prefs->All().size(), entries.size() - 1);

    prefs->DeleteAll();
    EXPECT_TRUE(prefs->All().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, PersistsAcrossReopenInACreatedFolder) {
    const fs::path nested = dir.path() / "a" / "b" / "prefs.sqlite3";
    {
        auto prefs = Prefs::Open(nested);
        prefs->SetInt("level", 12);
        prefs->SetInt("keyHint", 3);
        prefs->SetInt("gone", 1);
        prefs->DeleteKey("gone");
        prefs->SetInt("level", 13);
        EXPECT_EQ(prefs->saveProblem(), "");
    }
    auto reopened = Prefs::Open(nested);
    EXPECT_EQ(reopened->All(), (Entries{{"keyHint", 3}, {"level", 13}}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, EveryReturnedWriteSurvivesSigkill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        auto prefs = Prefs::Open(file);
        for (int i = 0; i < 1000000; ++i) {
            prefs->SetInt("k" + std::to_string(i), i * 7 + 1);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
        }
        _exit(0);
    }
    close(fds[1]);
    // Kill it in the middle of the loop, then take every report that was already sent.
    std::vector<int> reported;
    int i = 0;
    while (read(fds[0], &i, sizeof i) == sizeof i) {
        reported.push_back(i);
        if (reported.size() == 300) {
            ASSERT_EQ(kill(child, SIGKILL), 0);
        }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended first";
    ASSERT_GE(reported.size(), 300u);

    auto prefs = Prefs::Open(file);
    for (int n : reported) ASSERT_EQ(prefs->GetInt("k" + std::to_string(n), -1), n * 7 + 1) << n;
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideOnceAndPlayGoesOnFromDefaults) {
    struct Case {
        const char* name;
        bool fromGoodStore;  // else the file is nothing but garbage
        std::streamoff at;  // where garbage overwrites it: page 1 is header and schema, 2 the table
    };
    for (const Case& c : {Case{"garbage", false, 0}, Case{"damaged table page", true, 4096}}) {
        SCOPED_TRACE(c.name);
        TempDir place;
        const fs::path file = place.path() / "prefs.sqlite3";
        log.Clear();
        if (c.fromGoodStore) {
            auto prefs = Prefs::Open(file);
            for (int i = 0; i < 200; ++i) prefs->SetInt("k" + std::to_string(i), i);
        }
        WriteFile(file, std::string(4096, '\xA5'), c.at);
        const std::string damagedBytes = ReadFile(file);

        auto prefs = Prefs::Open(file);
        ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.texts());
        const LogLine line = log.lines()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        const auto copies = DamagedCopies(place.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(line.text.find(copies[0].string()), std::string::npos) << line.text;
        EXPECT_EQ(ReadFile(copies[0]), damagedBytes);

        EXPECT_TRUE(prefs->All().empty());
        EXPECT_EQ(prefs->GetInt("k1", -1), -1);
        prefs->SetInt("level", 2);
        prefs.reset();
        EXPECT_EQ(Prefs::Open(file)->GetInt("level"), 2);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(PrefsTest, UnusablePlaceFallsBackToMemory) {
    WriteFile(dir.path() / "plain-file", "not a folder");
    auto prefs = Prefs::Open(dir.path() / "plain-file" / "prefs.sqlite3");
    EXPECT_EQ(log.lines().size(), 1u);
    prefs->SetInt("level", 5);
    EXPECT_EQ(prefs->GetInt("level"), 5);
    EXPECT_EQ(ReadFile(dir.path() / "plain-file"), "not a folder");
    // Play goes on, but the store says that nothing is being kept, and why.
    EXPECT_NE(prefs->saveProblem().find((dir.path() / "plain-file").string()), std::string::npos)
        << prefs->saveProblem();
    EXPECT_EQ(Prefs::InMemory()->saveProblem(), "");  // memory on purpose is no problem
}

TEST_F(PrefsTest, WriteProtectedFileIsNotTakenForAWorkingStore) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to write-protected files";
    Prefs::Open(file)->SetInt("level", 3);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto prefs = Prefs::Open(file);
    EXPECT_NE(prefs->saveProblem(), "");
    fs::permissions(file, fs::perms::owner_all);
}

TEST_F(PrefsTest, FailedWriteIsLoggedAndKeepsTheOldValue) {
    auto prefs = Prefs::Open(file);
    prefs->SetInt("level", 1);

    // Another process holding the write lock past the busy timeout.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> other(raw, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->SetInt("level", 2);
    ASSERT_EQ(sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("'level'"), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(prefs->GetInt("level"), 1);
    EXPECT_EQ(prefs->saveProblem(), log.lines()[0].text);
}

TEST_F(PrefsTest, CurrentIsTheInstalledStoreOrAnInMemoryFallback) {
    Prefs::SetCurrent(nullptr);
    Prefs& fallback = Prefs::Current();
    fallback.SetInt("level", 1);
    EXPECT_EQ(&Prefs::Current(), &fallback);

    auto installed = Prefs::InMemory();
    Prefs::SetCurrent(installed.get());
    EXPECT_EQ(&Prefs::Current(), installed.get());
    EXPECT_FALSE(Prefs::Current().HasKey("level"));

    Prefs::SetCurrent(nullptr);
    EXPECT_EQ(Prefs::Current().GetInt("level"), 1);
    fallback.DeleteAll();
}

}  // namespace
