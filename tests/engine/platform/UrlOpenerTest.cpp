/*
 * Checks which addresses UrlOpener hands to xdg-open and what it logs when it does not. The first
 * tests swap in a launcher that records each argument list and starts nothing; the later ones run
 * the real launcher against small scripts found through a changed PATH. Log::Capture collects the
 * lines in both cases. The launcher and the quiet flag outlive a test, so the fixture puts both
 * back after each one.
 */
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/platform/UrlOpener.h"
#include "tests/engine/platform/TestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Argv = std::vector<std::string>;

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override {
        // The recording launcher holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        UrlOpener::SetLauncherForTesting({});
        Log::SetQuiet(false);
    }
    // With started false the launcher still records the call but answers that nothing was started.
    void Capture(bool started = true) {
        UrlOpener::SetLauncherForTesting([this, started](const Argv& argv) {
            launched.push_back(argv);
            return started;
        });
    }
    std::vector<Argv> launched;
    Log::Capture log;
};

TEST_F(UrlOpenerTest, OpensOnlyWebAddressesAsOneArgument) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com/a?q=1;rm$(id)&x='y'|z", true},  // shell characters are just data
        {"HTTP://EXAMPLE.COM", true},
        {"http://localhost:8080/path#part", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"httpx://example.com", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https://exa mple.com", false},
        {"https://example.com\n--help", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The table shares one fixture, so both records are emptied for each row; otherwise an
        // accepted address would still be in launched when the next refused one is checked.
        launched.clear();
        log.Clear();
        Capture();
        EXPECT_EQ(UrlOpener::Open(c.url), c.accepted) << c.url;
        if (c.accepted) {
            // One launch with exactly two strings: the address arrives whole, neither split nor
            // quoted.
            EXPECT_EQ(launched, (std::vector<Argv>{{"xdg-open", c.url}})) << c.url;
            EXPECT_TRUE(log.lines().empty()) << c.url;
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            // An assertion rather than an expectation, because the next line indexes the first log
            // line.
            ASSERT_EQ(log.lines().size(), 1u) << c.url;
            EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        }
    }
}

TEST_F(UrlOpenerTest, LauncherThatCannotStartIsReported) {
    Capture(false);
    EXPECT_FALSE(UrlOpener::Open("https://example.com"));
    // The address passed the check and the launcher was tried once; the single log line comes from
    // its refusal.
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

// The real launcher, with a stand-in opener first on PATH that records the arguments it got.
TEST_F(UrlOpenerTest, RealLauncherRunsTheOpenerWithoutAShell) {
    TempDir bin;
    const fs::path record = bin.path() / "argv.txt";
    {
        std::ofstream script(bin.path() / "xdg-open");
        // The script writes the argument count and then each argument on its own line. It writes
        // to a .tmp file and renames it, so the wait below, which looks only for the final name,
        // cannot read a half-written record.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << ".tmp'\nmv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
    // A shell would expand or split at these characters, so the record matches only if none of
    // them was interpreted.
    const std::string url = "https://example.com/?a=1;touch${IFS}x&b=$(id)'\"`id`";
    {
        // The script's folder comes first so that it wins over an installed xdg-open; the system
        // folders stay because the script itself needs mv.
        ScopedEnv path("PATH", (bin.path().string() + ":/usr/bin:/bin").c_str());
        ASSERT_TRUE(UrlOpener::Open(url));
    }
    // The opener runs on its own; give it time to write.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    // The leading 1 is the argument count, which shows that the address was not split.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1\n" + url + "\n");
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

TEST_F(UrlOpenerTest, MissingOpenerIsReportedWithTheAddress) {
    TempDir emptyBin;
    // PATH holds only an empty folder, so the lookup fails even on a machine that has xdg-open.
    ScopedEnv path("PATH", emptyBin.path().c_str());
    EXPECT_FALSE(UrlOpener::Open("https://example.com/store"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("xdg-open"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("https://example.com/store"), std::string::npos)
        << log.lines()[0].text;
}

// xdg-open is there but finds no browser: it starts, so Open returns true, and its failure is
// logged with the address once it ends.
TEST_F(UrlOpenerTest, OpenerThatFindsNoBrowserIsReportedWithTheAddress) {
    TempDir bin;
    {
        std::ofstream script(bin.path() / "xdg-open");
        script << "#!/bin/sh\nexit 3\n";
    }
    fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
    {
        ScopedEnv path("PATH", (bin.path().string() + ":/usr/bin:/bin").c_str());
        EXPECT_TRUE(UrlOpener::Open("https://example.com/about"));
    }
    // The failure is logged after Open has returned, so poll for it: at most 200 waits of 50 ms,
    // about 10 seconds.
    for (int i = 0; i < 200 && log.lines().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "url: could not open https://example.com/about (xdg-open ended with status 3: no "
              "browser or other program to open it was found)");
}

}  // namespace
