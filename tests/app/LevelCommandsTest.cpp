// Sharing levels of one's own from the command line: a good file is imported and proven, a bad
// one gives its one-line message and changes nothing, and a level that fails "Prove" is kept
// as a draft that does not play. `check --dir` names each file of the folder it cannot prove.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "editor/LevelStore.h"
#include "tests/app/Executable.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Drives import, export and check in a scratch directory and judges them by exit status, output
// and what is left on disk. SharedLevel gives a good file; tests import it as it is or spoil a
// copy, in the tables mostly through With. Most tests go through Execute, while the full-disk test
// calls ImportLevel directly with a write fault installed. The parameterized suites share the
// LevelCommands fixture, and their tables hold functions that make the input when the test runs.
json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// Shipped level 3 (roll to the flag) with its two solutions and its question, as the editor
// shares a copy of it.
json SharedLevel() {
    fs::path content = INKGUARD_CONTENT_DIR;
    json level = ReadJson(content / "levels/003.json");
    // The shipped question is kept apart from the level, in ui_text_data.json under the level
    // number as a text key. A shared file has to carry it along, so it is copied into the
    // template's first component.
    level["components"][0]["questionStr"] =
        ReadJson(content / "ui_text_data.json")["3"]["ques_text"];
    return {{"inkguardLevel", 1},
            {"name", "Roll to the flag"},
            {"template", level},
            {"solutions", json::array({ReadJson(content / "solutions/003.json"),
                                       ReadJson(content / "solutions/003-b.json")})}};
}

// Each test gets its own scratch directory, removed afterwards. The data directory below it is not
// created here, which is what lets a test take the absence of data/levels as proof that a refused
// import wrote nothing.
class LevelCommands : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeScratchDir(); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before a command gets the path.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // Begins with a space because it is appended straight after the last argument.
    std::string DataDir() const { return " --data-dir " + (dir / "data").string(); }
    fs::path dir;
};

// Goes the whole way round: shared file, store, exported file, and then a check of the store's own
// folder.
TEST_F(LevelCommands, ImportProvesAndExportGivesTheSameLevelBack) {
    fs::path file = Write("shared.json", SharedLevel().dump());
    Outcome r = Execute("import " + file.string() + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("proven"), std::string::npos) << r.out;
    std::string why;
    // The level's name "Roll to the flag" is stored with underscores for its spaces, and that
    // stored form is the key for Load.
    auto stored = editor::LevelStore(dir / "data").Load("Roll_to_the_flag", &why);
    ASSERT_TRUE(stored) << why;
    EXPECT_TRUE(stored->proven);

    // Export takes the level's number in My levels, counted from 1, not its name.
    r = Execute("export 1 --out " + (dir / "back.json").string() + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    json back = ReadJson(dir / "back.json");
    // Parsed values are compared, not text, so indentation and key order in the exported file do
    // not matter.
    EXPECT_EQ(back["template"], SharedLevel()["template"]);
    EXPECT_EQ(back["solutions"].size(), 2u);

    r = Execute("check --dir " + (dir / "data/levels").string());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("all proven"), std::string::npos) << r.out;
}

// A level that cannot be proven is still a successful import, with status 0. What changes is the
// stored proven flag, and with it what export and check say.
TEST_F(LevelCommands, ALevelThatFailsProveIsADraftAndDoesNotPlay) {
    json level = SharedLevel();
    // A line far from everything: the character never reaches the flag.
    level["solutions"] = json::array({{{"space", "world"}, {"points", {{-18, 20}, {-16, 20}}}}});
    fs::path file = Write("unfair.json", level.dump());
    Outcome r = Execute("import " + file.string() + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("as a draft (solution 1 wins"), std::string::npos) << r.out;
    std::string why;
    auto stored = editor::LevelStore(dir / "data").Load("Roll_to_the_flag", &why);
    ASSERT_TRUE(stored) << why;
    EXPECT_FALSE(stored->proven);

    // The draft is in the store but is not counted among My levels, so number 1 does not exist and
    // the count in the message is 0.
    r = Execute("export 1 --out " + (dir / "x.json").string() + DataDir());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no level 1 in My levels (0 levels)"), std::string::npos) << r.err;
    r = Execute("check --dir " + (dir / "data/levels").string());
    // Status 1 says that the check ran and a level fell short; status 2 is kept for a folder that
    // cannot be read.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("FAIL"), std::string::npos) << r.out;
}

// The text is a function so that the content files are read when the case runs, not while the
// table is being set up. The name becomes part of the test's name, so it may hold just letters,
// digits and underscores. The message is what must follow "bad.json: ", and it may be the
// beginning of a longer line.
struct BadFile {
    std::string name;
    std::function<std::string()> text;
    std::string message;
};

// GoogleTest finds this by argument lookup in the type's namespace and shows the case's name in
// place of the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// LevelCommands is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in Test a second time.
class BadImport : public LevelCommands, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadImport, GivesItsMessageAndChangesNothing) {
    fs::path file = Write("bad.json", GetParam().text());
    Outcome r = Execute("import " + file.string() + DataDir());
    EXPECT_EQ(r.status, 2);
    // Exactly one newline: however bad the file is, the user gets a single line and no trace of a
    // parser's own output.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("inkguard import: bad.json: " + GetParam().message), std::string::npos)
        << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Not even the folder may be there, so the file has to be judged before the store creates
    // anything.
    EXPECT_FALSE(fs::exists(dir / "data/levels"));
}

// Starts from a fresh good level on each call, so a case differs from a valid file by its own
// change and nothing carries over to the next.
json With(const std::function<void(json&)>& change) {
    json j = SharedLevel();
    change(j);
    return j;
}

// Two kinds of path occur in the messages. Those that start with "at /" count from the top of the
// shared file, while those that start with levels/Roll_to_the_flag.json count from the template,
// under the name the level would be stored by. So /children/4 in the second kind is
// /template/children/4 in the file.
INSTANTIATE_TEST_SUITE_P(
    Files, BadImport,
    ::testing::Values(
        BadFile{"NotJson", [] { return std::string("{\"inkguardLevel\": "); }, "not valid JSON"},
        BadFile{"NotALevelFile", [] { return std::string("{\"levels\": []}"); },
                "at /inkguardLevel: expected 1"},
        BadFile{"UnknownKey",
                [] { return With([](json& j) { j["path"] = "/etc/passwd"; }).dump(); },
                "at /path: unknown key"},
        BadFile{"NameOfOnlyPathCharacters",
                [] { return With([](json& j) { j["name"] = "../../.."; }).dump(); },
                "at /name: expected letters"},
        BadFile{"FieldOfTheWrongKind",
                [] {
                    // The indexes are positions in shipped level 3. If its objects or components
                    // are reordered, this path and the expected message must change together.
                    return With([](json& j) {
                               // level 3's hero
                               j["template"]["children"][4]["components"][1]["radius"] = "big";
                           })
                        .dump();
                },
                "levels/Roll_to_the_flag.json: at /children/4/components/1/radius: expected a "
                "number, got \"big\""},
        BadFile{"NestedTemplate",
                [] {
                    // A child that refers to a template by path instead of holding components. The
                    // message points at the template as a whole, not at the child.
                    return With([](json& j) {
                               j["template"]["children"].push_back(
                                   {{"template", "../../prefs.sqlite3"}});
                           })
                        .dump();
                },
                "at /template: a level of your own holds its objects"},
        BadFile{"SpriteOutsideTheContent",
                [] {
                    // Here too the indexes follow shipped level 3, and the expected message
                    // repeats them.
                    return With([](json& j) {
                               j["template"]["children"][0]["components"][1]["sprite"] =
                                   "../../../etc/hostname";
                           })
                        .dump();
                },
                "levels/Roll_to_the_flag.json: at /children/0/components/1/sprite: expected an "
                "existing sprite"},
        BadFile{"BadSolution",
                [] {
                    // A single point of three numbers; the message names the list of points rather
                    // than the point.
                    return With([](json& j) { j["solutions"][0]["points"] = {{1, 2, 3}}; }).dump();
                },
                "at /solutions/0/points: each point is [x, y]"},
        // Whatever a shared file holds, a line, never a crash.
        BadFile{"ValueNestedDeep",
                [] {
                    // Spliced in as text: the 11 characters of the key and its colon are replaced
                    // by the key, the deep value and a new key "x", which takes over the old
                    // template. The result is still well-formed, so depth alone is the reason to
                    // refuse it: 100000 levels against 128.
                    std::string deep = std::string(100000, '[') + std::string(100000, ']');
                    std::string text = SharedLevel().dump();
                    return text.replace(text.find("\"template\":"), 11,
                                        "\"template\":" + deep + ",\"x\":");
                },
                "not valid JSON: nested deeper than 128 levels"},
        BadFile{"VersionAsText",
                [] { return With([](json& j) { j["inkguardLevel"] = "1"; }).dump(); },
                "at /inkguardLevel: expected 1"},
        BadFile{"StrokeSpaceNotAText",
                [] { return With([](json& j) { j["solutions"][0]["space"] = 5; }).dump(); },
                "at /solutions/0: expected {\"space\": \"world\""},
        // What a level holds is capped, so that proving it stays short.
        BadFile{"TwoThousandBoxesAtOnePoint",
                [] {
                    // Level 3 brings 8 objects of its own, hence 2008 in the message. That figure
                    // moves if the shipped level gains or loses an object.
                    return With([](json& j) {
                               for (int i = 0; i < 2000; ++i)
                                   j["template"]["children"].push_back(
                                       {{"name", "Box"},
                                        {"position", {0, 0}},
                                        {"components",
                                         {{{"type", "Body2D"}, {"bodyType", "Dynamic"}},
                                          {{"type", "BoxCollider"}, {"size", {1, 1}}}}}});
                           })
                        .dump();
                },
                "levels/Roll_to_the_flag.json: 2008 objects, more than a level holds (at most "
                "200 objects, 32 joints and 200 points)"},
        BadFile{"ThirtyThreeHinges",
                [] {
                    // One more than the 32 allowed. The 33 planks with the level's own 8 objects
                    // make 41, well under 200, so the limit on joints is the one that answers.
                    return With([](json& j) {
                               for (int i = 0; i < 33; ++i)
                                   j["template"]["children"].push_back(
                                       {{"name", "Plank"},
                                        {"components",
                                         {{{"type", "Body2D"}}, {{"type", "HingeJoint"}}}}});
                           })
                        .dump();
                },
                "levels/Roll_to_the_flag.json: 33 joints, more than a level holds"},
        BadFile{"AnEdgeOf201Points",
                [] {
                    // One point over the limit of 200, all in a single collider, so neither the
                    // object limit nor the joint limit is reached.
                    return With([](json& j) {
                               json points = json::array();
                               for (int i = 0; i < 201; ++i) points.push_back({i * 0.01, 0});
                               j["template"]["children"].push_back(
                                   {{"name", "Edge"},
                                    {"components",
                                     {{{"type", "EdgeCollider"}, {"points", points}}}}});
                           })
                        .dump();
                },
                "levels/Roll_to_the_flag.json: 201 points, more than a level holds"},
        BadFile{"RootComponentTypeNotAText",
                [] {
                    return With([](json& j) {
                               auto& c = j["template"]["components"];
                               // Put at the front so that its index is 0. json::object makes it a
                               // single value; bare braces could be taken for a list of values to
                               // insert.
                               c.insert(c.begin(), json::object({{"type", 5}}));
                           })
                        .dump();
                },
                "at /template/components/0/type: expected a string, got 5"}),
    [](const auto& info) { return info.param.name; });

// What is not a shared level file at all is refused before it is read, with the reason.
struct NotALevelFile {
    std::string name;
    std::function<fs::path(const fs::path& dir)> make;
    std::string message;
};

void PrintTo(const NotALevelFile& c, std::ostream* os) { *os << c.name; }

class NotALevelFileImport : public LevelCommands,
                            public ::testing::WithParamInterface<NotALevelFile> {};

// The kind of file has to be checked before it is opened for reading: /dev/zero never ends, and
// opening a pipe to read waits for a writer. A wrong order would show up as a test that hangs. The
// message gives the full path, where BadImport expects the bare file name.
TEST_P(NotALevelFileImport, IsRefusedBeforeItIsRead) {
    fs::path file = GetParam().make(dir);
    Outcome r = Execute("import " + file.string() + DataDir());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "inkguard import: " + file.string() + ": " + GetParam().message + "\n");
    EXPECT_FALSE(fs::exists(dir / "data/levels"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotALevelFileImport,
    ::testing::Values(NotALevelFile{"AFolder", [](const fs::path& d) { return d; }, "is a folder"},
                      NotALevelFile{"TheZeroDevice",
                                    [](const fs::path&) { return fs::path("/dev/zero"); },
                                    "is not a regular file"},
                      NotALevelFile{"AFifo",
                                    [](const fs::path& d) {
                                        ::mkfifo((d / "pipe.json").c_str(), 0600);
                                        return d / "pipe.json";
                                    },
                                    "is not a regular file"},
                      NotALevelFile{"LargerThanALevel",
                                    [](const fs::path& d) {
                                        // Trailing spaces are valid JSON, so the level is good in
                                        // all but size: it exceeds the limit by the length of its
                                        // own text.
                                        std::ofstream(d / "big.json")
                                            << SharedLevel().dump()
                                            << std::string(editor::kMaxLevelFileBytes, ' ');
                                        return d / "big.json";
                                    },
                                    "is larger than 1 MiB, the most a level file holds"}),
    [](const auto& info) { return info.param.name; });

// A repeat is a success with status 0, and it must not add a copy under a numbered name. The list
// of names is checked as well as the message.
TEST_F(LevelCommands, TheSameLevelImportedAgainIsAlreadyThere) {
    fs::path file = Write("shared.json", SharedLevel().dump());
    Outcome r = Execute("import " + file.string() + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    r = Execute("import " + file.string() + DataDir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\"Roll_to_the_flag\" is already there: nothing imported\n");
    EXPECT_EQ(editor::LevelStore(dir / "data").Names(),
              std::vector<std::string>{"Roll_to_the_flag"});
}

// Once a 40-letter name and its cut-back variants up to _999 are taken, the next one is still
// found (the cut-back names of 4 digits were cut to those of 3, over and over).
TEST_F(LevelCommands, ALongNameTakenAThousandTimesStillFindsAFreeOne) {
    const std::string name = "Roll_to_the_flag_and_roll_back_again_now";  // 40 letters
    ASSERT_EQ(name.size(), 40u);
    fs::create_directories(dir / "data/levels");
    // An empty file is enough here, since it is the name that has to be taken.
    std::ofstream(dir / "data/levels" / (name + ".json"));
    // The stem is cut to 36 letters for each of these numbers, so _2 gives 38 characters and _999
    // gives the full 40. With the uncut name that makes 999 names taken.
    for (int k = 2; k < 1000; ++k)
        std::ofstream(dir / "data/levels" /
                      (name.substr(0, 36) + "_" + std::to_string(k) + ".json"));
    json level = SharedLevel();
    level["name"] = name;
    fs::path file = Write("shared.json", level.dump());
    Outcome r = Execute("import " + file.string() + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    // Four digits need a shorter stem: 35 letters, the underscore and "1000" make 40. The free
    // name is therefore "Roll_to_the_flag_and_roll_back_agai_1000".
    EXPECT_NE(r.out.find("imported \"" + name.substr(0, 35) + "_1000\""), std::string::npos)
        << r.out;
}

// On a full disk (a write that fails at each step in turn), import leaves nothing behind and
// says why. Once the level is whole, a hint picture the disk cannot take is said, and the level
// is imported without it.
TEST_F(LevelCommands, ImportOnAFullDiskLeavesNothingBehindAndSaysWhy) {
    fs::path file = Write("shared.json", SharedLevel().dump());
    CommonFlags flags;
    flags.dataDir = dir / "data";
    bool finished = false;
    // Each round is a complete import in which one more step succeeds before the fault. The loop
    // ends at the first round where no step is left to fail; 20 is a bound that keeps it finite.
    for (int failAt = 0; !finished && failAt < 20; ++failAt) {
        SCOPED_TRACE("failing step " + std::to_string(failAt));
        // Starts each round without a store, so that leftovers or an already imported level from
        // the round before cannot change the result.
        fs::remove_all(dir / "data");
        std::optional<editor::WriteStep> failed;
        int calls = 0;
        bool levelWhole = false;  // the level's file was renamed into place before the fault
        editor::SetWriteFaults([&](editor::WriteStep step) {
            // Steps are counted from 0. With failAt 2 the first two calls return 0 and go ahead,
            // the third reports a full disk, and later calls go ahead again.
            if (calls++ != failAt) {
                levelWhole = levelWhole || step == editor::WriteStep::Rename;
                return 0;
            }
            failed = step;
            return ENOSPC;
        });
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        int status = ImportLevel(flags, file);
        std::string err = ::testing::internal::GetCapturedStderr();
        std::string out = ::testing::internal::GetCapturedStdout();
        // The callback refers to variables of this round, so it must be taken out before they go
        // out of scope.
        editor::SetWriteFaults(nullptr);
        finished = !failed;
        // Three outcomes are told apart from here on: no fault or one in tidying up is a plain
        // success, a fault after the level's file is in place costs the hint picture, and an
        // earlier one fails the import.
        if (!failed || *failed == editor::WriteStep::Tidy) {
            EXPECT_EQ(status, 0) << err;  // the level was whole before
            continue;
        }
        if (levelWhole) {
            EXPECT_EQ(status, 0) << err;
            EXPECT_NE(out.find("proven, it plays from My levels, without a hint (" +
                               (dir / "data/levels").string()),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find(std::strerror(ENOSPC)), std::string::npos) << out;
            std::vector<std::string> files;
            for (auto& f : fs::directory_iterator(dir / "data/levels"))
                files.push_back(f.path().filename().string());
            // The level's file must be alone in the folder: no partial picture and no temporary
            // file.
            EXPECT_EQ(files, std::vector<std::string>{"Roll_to_the_flag.json"});
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, "inkguard import: " + (dir / "data/levels/Roll_to_the_flag.json").string() +
                           ": cannot be written (" + std::strerror(ENOSPC) + ")\n");
        // The folder did not exist when the round began, so undoing the import includes removing
        // it.
        EXPECT_FALSE(fs::exists(dir / "data/levels")) << "something was left behind";
    }
    // Shows that the loop ended because the steps ran out and not because it hit its bound. If
    // import grows to 20 steps or more, this fails and the bound has to be raised.
    EXPECT_TRUE(finished);
}

// `check --dir`: a folder that cannot be read is exit status 2 with the reason; in one that
// can, every file that is not a proven level is a row that says why, named as it is found.
struct FolderCase {
    std::string name;
    std::function<fs::path(const fs::path& dir)> make;
    int status;
    std::string err;                // stderr begins with this
    std::vector<std::string> rows;  // each on stdout
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class CheckDir : public LevelCommands, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(CheckDir, SaysWhatIsWrongWithEachEntry) {
    // Replaces the scratch directory's mode so that group and others can list and enter it. An
    // account other than the owner can then reach the folder inside, and a refusal comes from that
    // folder's own state.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::path folder = GetParam().make(dir);
    Outcome r = Execute("check --dir " + folder.string(), {}, true);
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    std::string err = GetParam().err;
    for (size_t at; (at = err.find("DIR")) != std::string::npos;)
        err.replace(at, 3, folder.string());
    // Tests that stderr begins with the expected text. An empty expectation matches any output, so
    // the case with unusable entries makes no claim about stderr.
    EXPECT_EQ(r.err.rfind(err, 0), 0u) << r.err;
    for (std::string row : GetParam().rows) {
        for (size_t at; (at = row.find("DIR")) != std::string::npos;)
            row.replace(at, 3, folder.string());
        EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
    }
    // Rows must name files by the folder the user gave, not by the levels/ form that import uses
    // in its messages. The test folders hold well-formed JSON, so a complaint about parsing would
    // be the wrong reason.
    EXPECT_EQ(r.out.find("levels/"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("not valid JSON"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CheckDir,
    ::testing::Values(
        FolderCase{"Missing",
                   [](const fs::path& d) { return d / "none"; },
                   2,
                   "inkguard check: DIR: cannot be read (No such file or directory)\n",
                   {}},
        FolderCase{"Unreadable",
                   [](const fs::path& d) {
                       // With no permission bits the folder exists but an ordinary user cannot
                       // list it, which gives a different reason from a missing one.
                       fs::create_directory(d / "locked");
                       fs::permissions(d / "locked", fs::perms::none);
                       return d / "locked";
                   },
                   2,
                   "inkguard check: DIR: cannot be read (Permission denied)\n",
                   {}},
        FolderCase{"EntriesThatAreNotLevels",
                   [](const fs::path& d) {
                       // The folder is called mine and not levels, because the test refuses any
                       // output that contains "levels/".
                       fs::path f = d / "mine";
                       fs::create_directory(f);
                       // The bare template without the wrapper of a shared file, so the path in
                       // the message for Typed.json starts at /components and not at /template.
                       json t = SharedLevel()["template"];
                       // These two files hold a good template, so their names are the sole reason
                       // to refuse them: one has a space, the other 41 letters where 40 are
                       // allowed.
                       std::ofstream(f / "my level.json") << t.dump();
                       std::ofstream(f / (std::string(41, 'a') + ".json")) << t.dump();
                       // The template is spoiled after the first two files are written. Typed.json
                       // then has a good name and a bad content, and all three still count in the
                       // "3 levels" of the last row.
                       t["components"].insert(t["components"].begin(), json::object({{"type", 5}}));
                       std::ofstream(f / "Typed.json") << t.dump();
                       return f;
                   },
                   1,
                   "",
                   {"DIR/my level.json: not a level name (letters, digits, - and _, at most 40)",
                    "DIR/" + std::string(41, 'a') +
                        ".json: not a level name (letters, digits, - and _, at most 40)",
                    "DIR/Typed.json: at /components/0/type: expected a string, got 5",
                    "3 levels, some levels fall short"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
