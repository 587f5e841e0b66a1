#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/platform/FullDisk.h"
#include "tests/engine/platform/TestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opening for both reading and writing keeps the bytes outside the written range, which lets a
// test damage one page of a good store. That mode fails if the file does not exist, so the second
// open creates it.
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
        // SQLite's side files may be moved along with a store. They are left out so that the count
        // is one per damaged store.
        bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("prefs.sqlite3.damaged-") && !companion) out.push_back(e.path());
    }
    return out;
}

// Another process holding the store's write lock for as long as it lives.
class WriteLock {
public:
    explicit WriteLock(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would wait until the first write.
        // This is a second connection in the same process, which SQLite locks out just as it would
        // another program.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() {
        // Nothing was written under the lock, so the rollback only releases it.
        EXPECT_EQ(sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    sqlite3* db_ = nullptr;
};

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    TempDir dir;
    // Built from `dir`, which therefore has to be declared first.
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
    // The first pass stores 99 everywhere, so a second pass that failed to replace a value would
    // show.
    for (auto& [k, v] : entries) prefs->SetInt(k, 99);
    for (auto& [k, v] : entries) prefs->SetInt(k, v);  // overwrites
    // All() is expected in byte order of the keys: the empty key first, "a" before "a\0b", and the
    // Cyrillic key last.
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
    // Neither "a" nor "b" exists yet, so opening has to create both levels.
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

// The child sends a number only after the SetInt for it has returned, so each number the parent
// reads stands for a write that must be found after the kill. For example, 299 means that "k299"
// holds 299 * 7 + 1 = 2094.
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
    // While the parent holds its own copy of the write end, read would never report the end of the
    // data after the child dies.
    close(fds[1]);
    // Kill it in the middle of the loop, then take every report that was already sent.
    std::vector<int> reported;
    int i = 0;
    while (read(fds[0], &i, sizeof i) == sizeof i) {
        reported.push_back(i);
        // The size equals 300 just once, so the signal is sent once. The loop then drains the
        // reports still waiting in the pipe, which count as much as the earlier ones.
        if (reported.size() == 300) {
            ASSERT_EQ(kill(child, SIGKILL), 0);
        }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // If the child had finished or failed by itself, the test would prove nothing about a sudden
    // kill.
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
        const char* otherTable = nullptr;  // instead: a database with this table of its own
        const char* reason = "";           // what the log line says is wrong
    };
    for (const Case& c :
         {Case{"garbage", false, 0}, Case{"damaged table page", true, 4096},
          Case{"another program's prefs table", false, 0, "CREATE TABLE prefs (name TEXT)",
               "(create table: table prefs has no column named key)"}}) {
        SCOPED_TRACE(c.name);
        TempDir place;
        const fs::path file = place.path() / "prefs.sqlite3";
        log.Clear();
        if (c.fromGoodStore) {
            auto prefs = Prefs::Open(file);
            for (int i = 0; i < 200; ++i) prefs->SetInt("k" + std::to_string(i), i);
        }
        if (c.otherTable) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.otherTable, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            WriteFile(file, std::string(4096, '\xA5'), c.at);
        }
        const std::string damagedBytes = ReadFile(file);

        auto prefs = Prefs::Open(file);
        ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.texts());
        const LogLine line = log.lines()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        const auto copies = DamagedCopies(place.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(line.text.find(copies[0].string()), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
        if (!c.otherTable) {  // opened as a store first, that file is no longer byte for byte
            EXPECT_EQ(ReadFile(copies[0]), damagedBytes);
        }

        EXPECT_TRUE(prefs->All().empty());
        EXPECT_EQ(prefs->GetInt("k1", -1), -1);
        prefs->SetInt("level", 2);
        prefs.reset();
        EXPECT_EQ(Prefs::Open(file)->GetInt("level"), 2);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(PrefsTest, UnusablePlaceFallsBackToMemory) {
    // A regular file stands where a folder is needed, so the store can be neither opened nor
    // created there.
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

// A write that fails (the disk is full, another program holds the lock past the wait) is said
// once, and play goes on in memory from what the store held plus that write: every later read
// sees what was written since. The file keeps what it held, whole.
TEST_F(PrefsTest, FailedWriteGoesOnInMemoryAndLeavesTheFileWhole) {
    struct Cause {
        const char* name;
        const char* reason;  // in the logged line
    };
    for (Cause cause : {Cause{"disk full", "full"}, Cause{"locked", "locked"}}) {
        SCOPED_TRACE(cause.name);
        log.Clear();
        fs::remove(file);
        {
            FullDisk disk;
            auto prefs = Prefs::Open(file);
            prefs->SetInt("level", 1);
            prefs->SetInt("keyHint", 3);
            {
                std::optional<WriteLock> other;
                if (std::string(cause.name) == "locked")
                    other.emplace(file);  // held past the busy timeout
                else
                    disk.setFull(true);
                prefs->SetInt("level", 2);
            }
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
            EXPECT_NE(log.lines()[0].text.find("'level'"), std::string::npos)
                << log.lines()[0].text;
            EXPECT_NE(log.lines()[0].text.find(cause.reason), std::string::npos)
                << log.lines()[0].text;
            EXPECT_EQ(prefs->saveProblem(), log.lines()[0].text);
            EXPECT_EQ(prefs->GetInt("level"), 2);
            prefs->SetInt("count_lv_unlock", 2);
            prefs->DeleteKey("keyHint");
            EXPECT_EQ(prefs->All(), (Entries{{"count_lv_unlock", 2}, {"level", 2}}));
            EXPECT_FALSE(prefs->HasKey("keyHint"));
            EXPECT_EQ(log.lines().size(), 1u) << "said once";
        }
        auto reopened = Prefs::Open(file);
        EXPECT_EQ(reopened->All(), (Entries{{"keyHint", 3}, {"level", 1}}));
        EXPECT_EQ(reopened->saveProblem(), "");
        EXPECT_TRUE(DamagedCopies(dir.path()).empty());
    }
}

TEST_F(PrefsTest, CurrentIsTheInstalledStoreOrAnInMemoryFallback) {
    Prefs::SetCurrent(nullptr);
    Prefs& fallback = Prefs::Current();
    fallback.SetInt("level", 1);
    // The fallback is one lasting object, not a new store for each call; the 1 written to it is
    // found again at the end of the test.
    EXPECT_EQ(&Prefs::Current(), &fallback);

    auto installed = Prefs::InMemory();
    // Only a plain pointer is installed and `installed` keeps ownership, so it has to be
    // uninstalled before it goes out of scope.
    Prefs::SetCurrent(installed.get());
    EXPECT_EQ(&Prefs::Current(), installed.get());
    EXPECT_FALSE(Prefs::Current().HasKey("level"));

    Prefs::SetCurrent(nullptr);
    EXPECT_EQ(Prefs::Current().GetInt("level"), 1);
    // The fallback outlives this test, so its value is cleared for later users.
    fallback.DeleteAll();
}

}  // namespace

namespace {

// What a store opened in another process saw, sent back through a pipe.
struct Seen {
    // Starts as true so that a child that reports nothing fails the check that saving is off.
    bool saving = true;
    // The text of saveProblem(), empty when the store is being saved.
    std::string reason;
    int level = -1;         // "level" as read after opening
    int afterWrite = -1;    // "level" read back after writing level + 1
    size_t errorLines = 0;  // error lines logged while opening
};

// Opens the store in a child process, as the user "nobody" when the test runs as root (so that
// file permissions apply), and reports what it saw.
Seen OpenInChild(const fs::path& file, bool unprivileged) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The group is changed first, because a process that has given up root may no longer
        // change it.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        Log::Capture log;
        auto prefs = Prefs::Open(file);
        size_t errors = log.lines().size();
        int level = prefs->GetInt("level", -1);
        prefs->SetInt("level", level + 1);
        // Four numbers on lines of their own, then the reason, which comes last because it may be
        // empty or hold line breaks. A read-only store with level 7 gives 0, 7, 8, 1 and the
        // reason.
        std::string out = std::to_string(prefs->saveProblem().empty()) + "\n" +
                          std::to_string(level) + "\n" +
                          std::to_string(prefs->GetInt("level", -1)) + "\n" +
                          std::to_string(errors) + "\n" + prefs->saveProblem();
        ssize_t n = write(fds[1], out.data(), out.size());
        // Leaves without running the parent's test cleanup, which would otherwise remove the
        // shared temporary folder from the child. Status 2 means that the report was not sent
        // whole.
        _exit(n == static_cast<ssize_t>(out.size()) ? 0 : 2);
    }
    // Without this the read loop below would wait for ever, as the pipe would still have a writer.
    close(fds[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    Seen seen;
    std::istringstream in(text);
    std::string line;
    if (std::getline(in, line)) seen.saving = line == "1";
    if (std::getline(in, line)) seen.level = std::stoi(line);
    if (std::getline(in, line)) seen.afterWrite = std::stoi(line);
    if (std::getline(in, line)) seen.errorLines = std::stoul(line);
    // With a null character as the delimiter this takes all the remaining text, line breaks
    // included.
    std::getline(in, seen.reason, '\0');
    return seen;
}

struct UnwritableCase {
    const char* name;
    fs::perms fileMode;
    fs::perms dirMode;
    bool childOwnsFiles;  // as root: the files are given to the unprivileged child
    // Words that must occur in the reason the child reports.
    const char* reasonHas;
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of its
// raw bytes.
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

// The result becomes part of the test's name, where GoogleTest accepts no spaces or dashes; the
// names in the table have to keep to that.
std::string CaseName(const ::testing::TestParamInfo<UnwritableCase>& info) {
    return info.param.name;
}

class PrefsUnwritableTest : public PrefsTest,
                            public ::testing::WithParamInterface<UnwritableCase> {};

}  // namespace

// A store the game may not write is the player's progress all the same: it is read, never moved
// aside or reset, and the one line that says so is the only error.
TEST_P(PrefsUnwritableTest, KeepsTheFileShowsItsProgressAndSaysOnce) {
    const UnwritableCase& c = GetParam();
    const bool root = geteuid() == 0;
    // Without root the child runs as the same user that made the files, so a case that depends on
    // a different owner cannot be set up.
    if (!root && !c.childOwnsFiles) GTEST_SKIP() << "giving the store another owner needs root";
    {
        auto prefs = Prefs::Open(file);
        prefs->SetInt("level", 7);
        prefs->SetInt("keyHint", 2);
    }
    // As root the child becomes another user, so the files are handed to it. The owner bits of the
    // case's modes then apply to it, as they do in a run without root.
    if (root && c.childOwnsFiles) {
        ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
        for (auto& e : fs::directory_iterator(dir.path()))
            ASSERT_EQ(chown(e.path().c_str(), 65534, 65534), 0);
    }
    const std::string before = ReadFile(file);
    fs::permissions(file, c.fileMode);
    fs::permissions(dir.path(), c.dirMode);

    Seen seen = OpenInChild(file, /*unprivileged=*/true);
    // Access is restored before the checks, since reopening the store and clearing the temporary
    // folder both need it.
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_FALSE(seen.saving);
    EXPECT_NE(seen.reason.find(c.reasonHas), std::string::npos) << seen.reason;
    EXPECT_EQ(seen.errorLines, 1u);
    EXPECT_EQ(seen.level, 7);
    // The child read 7 and wrote 8, which it can read back, while the file compared below still
    // holds 7.
    EXPECT_EQ(seen.afterWrite, 8) << "play goes on in memory";
    EXPECT_TRUE(DamagedCopies(dir.path()).empty());
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(Prefs::Open(file)->All(), (Entries{{"keyHint", 2}, {"level", 7}}));
}

// Each case blocks writing in one way: the file's mode in an open folder, a folder in which SQLite
// cannot create its side files, or an owner other than the child, who may only read.
INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsUnwritableTest,
    ::testing::Values(
        UnwritableCase{"ReadOnlyFile",
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                       fs::perms::all, true, "read-only"},
        UnwritableCase{"ReadOnlyFolder", fs::perms::owner_read | fs::perms::owner_write,
                       fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                           fs::perms::others_exec,
                       true, "read-only"},
        UnwritableCase{"AnotherOwner",
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                       fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                       false, "read-only"}),
    CaseName);

TEST_F(PrefsTest, StoreLockedPastTheWaitIsReadAndNotWritten) {
    {
        auto prefs = Prefs::Open(file);
        prefs->SetInt("level", 4);
    }
    std::unique_ptr<Prefs> prefs;
    {
        // The lock covers just the opening. The checks run after its release, so they show that
        // the store keeps to the decision it made while opening.
        WriteLock other(file);  // held past the wait
        prefs = Prefs::Open(file);
    }

    EXPECT_FALSE(prefs->saveProblem().empty());
    EXPECT_NE(prefs->saveProblem().find("locked"), std::string::npos) << prefs->saveProblem();
    EXPECT_EQ(prefs->GetInt("level"), 4);
    EXPECT_TRUE(DamagedCopies(dir.path()).empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(PrefsTest, ZeroLengthFileIsAnEmptyStore) {
    // Writing no bytes still creates the file. SQLite takes an empty file for a new database, so
    // this must not be treated as damage.
    WriteFile(file, "");
    {
        auto prefs = Prefs::Open(file);
        EXPECT_EQ(prefs->saveProblem(), "");
        prefs->SetInt("level", 3);
    }
    EXPECT_EQ(Prefs::Open(file)->GetInt("level"), 3);
    EXPECT_TRUE(DamagedCopies(dir.path()).empty());
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

TEST_F(PrefsTest, FolderInThePlaceOfTheFileIsLeftAlone) {
    fs::create_directory(file);
    // Content inside the folder would reveal a store that cleared or replaced it to make room.
    WriteFile(file / "keep.txt", "mine");
    auto prefs = Prefs::Open(file);
    EXPECT_FALSE(prefs->saveProblem().empty());
    EXPECT_NE(prefs->saveProblem().find("not a file"), std::string::npos) << prefs->saveProblem();
    prefs->SetInt("level", 5);
    EXPECT_EQ(prefs->GetInt("level"), 5);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(ReadFile(file / "keep.txt"), "mine");
    EXPECT_TRUE(DamagedCopies(dir.path()).empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

// Two copies of the game started together on a fresh folder: one keeps the store, and the
// other keeps it too or, while the first has it open, says so and writes nothing. What a copy
// that kept the store wrote is there; nothing is damaged.
TEST_F(PrefsTest, TwoProcessesStartingTogetherNeverBothWriteAndLoseNothing) {
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        TempDir place;
        const fs::path store = place.path() / "data" / "prefs.sqlite3";
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                close(go[1]);
                char b;
                if (read(go[0], &b, 1) != 1) _exit(4);
                auto prefs = Prefs::Open(store);
                prefs->SetInt("copy" + std::to_string(c), 1);
                if (prefs->saveProblem().empty()) _exit(0);
                _exit(prefs->keptByAnotherCopy() ? 1 : 2);
            }
        }
        close(go[0]);
        ASSERT_EQ(write(go[1], "gg", 2), 2);  // both start at once
        close(go[1]);
        Entries kept;
        for (int c = 0; c < 2; ++c) {
            int status = 0;
            ASSERT_EQ(waitpid(children[c], &status, 0), children[c]);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1)
                << "round " << round << ": a copy failed otherwise (status " << status << ")";
            if (WEXITSTATUS(status) == 0) kept.emplace_back("copy" + std::to_string(c), 1);
        }
        EXPECT_FALSE(kept.empty()) << "round " << round << ": neither copy kept the store";
        EXPECT_EQ(Prefs::Open(store)->All(), kept) << "round " << round;
        EXPECT_TRUE(DamagedCopies(store.parent_path()).empty());
    }
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

// Another process that has the store open, or has claimed it, keeps it: a second one reads what
// it holds and writes nothing, and says why. Once the first ends, even killed, the store is
// writable again.
struct KeeperCase {
    const char* name;
    bool claimOnly;  // the other process holds a Claim, not an open store
};

void PrintTo(const KeeperCase& c, std::ostream* os) { *os << c.name; }

class PrefsKeptByAnotherProcess : public PrefsTest,
                                  public ::testing::WithParamInterface<KeeperCase> {};

TEST_P(PrefsKeptByAnotherProcess, IsReadAndNotWrittenUntilItEnds) {
    Prefs::Open(file)->SetInt("level", 4);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t keeper = fork();
    ASSERT_GE(keeper, 0);
    if (keeper == 0) {
        close(ready[0]);
        std::shared_ptr<void> claim;
        std::unique_ptr<Prefs> open;
        if (GetParam().claimOnly)
            claim = Prefs::Claim(file);
        else
            open = Prefs::Open(file);
        if (write(ready[1], "k", 1) != 1) _exit(4);
        pause();  // until killed
        _exit(0);
    }
    close(ready[1]);
    struct Keeper {  // killed when the test ends, however it ends
        pid_t pid;
        ~Keeper() { Kill(); }
        void Kill() {
            if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
            pid = 0;
        }
    } keeping{keeper};
    char b;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    close(ready[0]);
    {
        auto second = Prefs::Open(file);
        EXPECT_TRUE(second->keptByAnotherCopy());
        EXPECT_NE(
            second->saveProblem().find("another copy of the game has " + file.string() + " open"),
            std::string::npos)
            << second->saveProblem();
        EXPECT_EQ(second->GetInt("level"), 4);
        second->SetInt("level", 9);
        EXPECT_EQ(second->GetInt("level"), 9);  // play goes on in memory
        EXPECT_FALSE(Prefs::Claim(file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    }
    keeping.Kill();  // killed: the system drops its lock
    auto after = Prefs::Open(file);
    EXPECT_EQ(after->saveProblem(), "");
    EXPECT_FALSE(after->keptByAnotherCopy());
    EXPECT_EQ(after->GetInt("level"), 4) << "the second copy wrote nothing";
    EXPECT_TRUE(DamagedCopies(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Keepers, PrefsKeptByAnotherProcess,
                         ::testing::Values(KeeperCase{"AnOpenStore", false},
                                           KeeperCase{"AClaim", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Within one process the store is one: two stores open on the file at once, and a store opened
// while a claim is held after the last store closed, both keep what they write.
TEST_F(PrefsTest, StoresOfOneProcessShareItsLock) {
    std::shared_ptr<void> claim = Prefs::Claim(file);
    ASSERT_NE(claim, nullptr);
    {
        auto a = Prefs::Open(file);
        auto b = Prefs::Open(file);
        a->SetInt("a", 1);
        b->SetInt("b", 2);
        EXPECT_EQ(a->saveProblem() + b->saveProblem(), "");
    }
    auto c = Prefs::Open(file);
    c->SetInt("c", 3);
    EXPECT_EQ(c->saveProblem(), "");
    EXPECT_EQ(c->All(), (Entries{{"a", 1}, {"b", 2}, {"c", 3}}));
}
