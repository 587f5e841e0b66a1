// game.log and events.jsonl on a disk that fills and over a long run: a line is in the file whole
// or not at all, the first failure is said once, and neither file grows past its rotation size.
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/LineFile.h"
#include "engine/platform/Log.h"
#include "engine/services/EventLog.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::LineFile;
using engine::Log;

std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    if (at < text.size()) lines.push_back("(torn) " + text.substr(at));
    return lines;
}

// Files may grow only to `bytes` while it lives, as on a disk with that little room left: a write
// across the limit is cut short, and the next fails (EFBIG; its signal is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

// The two files the game appends to, each through its own writer.
struct Writer {
    const char* file;
    std::function<void(const fs::path& dir)> open;
    std::function<void(const std::string& text)> write;
    std::function<void()> close;
    std::function<bool(const std::string& line)> whole;  // a line as the writer writes it
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.file; }

std::unique_ptr<engine::EventLog> g_events;

const Writer kWriters[] = {
    {"events.jsonl",
     [](const fs::path& dir) { g_events = std::make_unique<engine::EventLog>(dir, false); },
     [](const std::string& text) { g_events->LogEvent(text); }, [] { g_events.reset(); },
     [](const std::string& line) {
         auto j = nlohmann::json::parse(line, nullptr, false);
         return j.is_object() && j["event"].is_string();
     }},
    {"game.log", [](const fs::path& dir) { Log::SetFile(dir / "game.log"); },
     [](const std::string& text) { Log::Info(text); }, [] { Log::SetFile({}); },
     [](const std::string& line) { return line.rfind("[info] event ", 0) == 0; }},
};

class LineFileTest : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        GetParam().open(dir.path());
    }
    void TearDown() override {
        GetParam().close();
        Log::SetQuiet(false);
    }
    fs::path File(const char* suffix = "") const {
        return dir.path() / (std::string(GetParam().file) + suffix);
    }
    TempDir dir;
    Log::Capture log;
};

TEST_P(LineFileTest, ALineCutShortByAFullDiskIsTakenBackAndSaidOnce) {
    const Writer& w = GetParam();
    for (int i = 0; i < 3; ++i) w.write("event " + std::to_string(i));
    const uintmax_t before = fs::file_size(File());
    {
        FileSizeLimit room(before + 10);  // part of the next line fits
        w.write("event cut short by the disk");
        EXPECT_EQ(fs::file_size(File()), before) << "part of a line is left";
        w.write("event with no room at all");
        EXPECT_EQ(fs::file_size(File()), before);
    }
    std::vector<std::string> said;
    for (const std::string& t : log.texts())
        if (t.find("cannot append to " + File().string()) != std::string::npos) said.push_back(t);
    ASSERT_EQ(said.size(), 1u) << "said once";
    EXPECT_NE(said[0].find("File too large"), std::string::npos) << said[0];

    w.write("event after room was made");
    std::vector<std::string> lines = ReadLines(File());
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) EXPECT_TRUE(w.whole(line)) << line;
    EXPECT_NE(lines.back().find("after room was made"), std::string::npos) << lines.back();
}

TEST_P(LineFileTest, ALongRunKeepsTheFileAndOneOlderUnderTheRotationSize) {
    const Writer& w = GetParam();
    const std::string filler(1000, 'x');
    const int written = static_cast<int>(3 * LineFile::kRotateBytes / filler.size());
    for (int i = 0; i < written; ++i) w.write("event " + std::to_string(i) + " " + filler);
    EXPECT_LE(fs::file_size(File()), static_cast<uintmax_t>(LineFile::kRotateBytes));
    EXPECT_LE(fs::file_size(File(".1")), static_cast<uintmax_t>(LineFile::kRotateBytes));
    EXPECT_FALSE(fs::exists(File(".2")));
    // The older file and this one hold the latest lines, whole and in order.
    std::vector<std::string> lines = ReadLines(File(".1"));
    for (const std::string& line : ReadLines(File())) lines.push_back(line);
    ASSERT_GT(lines.size(), static_cast<size_t>(LineFile::kRotateBytes / filler.size()));
    for (size_t k = 0; k < lines.size(); ++k) {
        int n = written - static_cast<int>(lines.size()) + static_cast<int>(k);
        ASSERT_TRUE(w.whole(lines[k])) << lines[k].substr(0, 40);
        ASSERT_NE(lines[k].find("event " + std::to_string(n) + " x"), std::string::npos)
            << lines[k].substr(0, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LineFileTest, ::testing::ValuesIn(kWriters), [](const auto& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

}  // namespace
