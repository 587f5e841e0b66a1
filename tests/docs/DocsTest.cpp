// The docs tell the truth: their example scripts are the files in docs/examples and do what the
// text says, the report shown is part of the real one, the buttons named are the scene's, and
// every command written out in full runs.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "flow/FlowRegistration.h"
#include "tests/app/Executable.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A macro the build has to define as a string. The paths to the docs, the examples and the content
// are joined onto this one, so reading them does not rest on the directory the tests start in.
const fs::path kSource = INKGUARD_SOURCE_DIR;

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check what they find in the text.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes whitespace off the end but leaves the start alone, so indentation still counts in a
// comparison. The cast is needed because std::isspace is undefined for a negative char, which a
// UTF-8 byte can be.
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// The bodies of the ```json blocks of a Markdown file, in order.
std::vector<std::string> JsonBlocks(const fs::path& markdown) {
    std::vector<std::string> blocks;
    std::istringstream in(ReadText(markdown));
    std::string line, body;
    bool inside = false;
    while (std::getline(in, line)) {
        // A fence has to be the whole line: an indented one, or one with anything after "json",
        // opens no block.
        if (!inside && line == "```json") {
            inside = true;
            body.clear();
        } else if (inside && line == "```") {
            inside = false;
            // Blocks are stored at their closing fence, so one still open at the end of the file
            // is dropped. Trimming takes off the newline added after the last line, which lets a
            // block equal an example file trimmed the same way.
            blocks.push_back(Trimmed(body));
        } else if (inside) {
            body += line + "\n";
        }
    }
    return blocks;
}

// The size test keeps out the other JSON a page may show, such as a report or an object with
// "steps" among other members.
bool IsScript(const json& j) { return j.is_object() && j.size() == 1 && j.contains("steps"); }

// Every member of `part` is in `whole` with a matching value: objects by key, arrays as an
// ordered subsequence, numbers to the two decimals a doc shows.
bool Contains(const json& whole, const json& part) {
    if (part.is_object()) {
        if (!whole.is_object()) return false;
        // The key is looked for before it is read, because operator[] on a const json must not be
        // given an absent key. Members that are in `whole` alone do not matter here.
        for (auto& [key, value] : part.items())
            if (!whole.contains(key) || !Contains(whole[key], value)) return false;
        return true;
    }
    if (part.is_array()) {
        if (!whole.is_array()) return false;
        auto at = whole.begin();
        // Takes the earliest match for an item, then steps past it, so order counts and one
        // element cannot serve twice. With `whole` [1, 2, 3], the part [1, 3] is found, but [3, 1]
        // is not: after 3 nothing is left to search.
        for (const json& item : part) {
            at = std::find_if(at, whole.end(), [&](const json& w) { return Contains(w, item); });
            if (at == whole.end()) return false;
            ++at;
        }
        return true;
    }
    // Rounding to two decimals moves a value by at most 0.005, and the rest of the tolerance
    // absorbs floating-point error. A real 0.02375 shown as 0.02 differs by 0.00375 and matches. A
    // number against a non-number falls through to the exact comparison and fails.
    if (part.is_number() && whole.is_number())
        return std::abs(part.get<double>() - whole.get<double>()) <= 0.006;
    return part == whole;
}

// Parses with exceptions turned off: text that is not JSON comes back as a discarded value, which
// is replaced by an empty object.
json Report(const Outcome& r) {
    auto report = json::parse(r.out, nullptr, false);
    return report.is_discarded() ? json::object() : report;
}

// Turns the attempts into short strings that compare as one list, so their number and order are
// checked too. Level 1 with the result "win" gives "level 1 win"; dump() prints the number and
// get() takes the result without its quotes.
std::vector<std::string> Results(const json& report) {
    std::vector<std::string> results;
    for (auto& a : report["attempts"])
        results.push_back("level " + a["level"].dump() + " " + a["result"].get<std::string>());
    return results;
}

// The whole element has to equal the name; part of a name does not count.
bool Has(const json& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// What docs/scripting.md says each example does.
struct ExampleCase {
    // A bare file name inside docs/examples. It is also the source of the test's name and is
    // compared with the folder's listing, so it must carry no directory.
    const char* file;
    // Called after the run has exited with status 0, with its output already parsed.
    std::function<void(const json& report)> claims;
    const char* flags = "";  // what the doc passes to `run` besides the file
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// messages; without it the raw bytes of the struct would be printed.
void PrintTo(const ExampleCase& c, std::ostream* os) { *os << "docs/examples/" << c.file; }

// A new file in docs/examples needs an entry here and a block in docs/scripting.md, or the test
// comparing the three sets fails. An entry that gives no flags keeps the empty default.
const ExampleCase kExamples[] = {
    {"first-level.json",
     [](const json& report) {
         EXPECT_EQ(Results(report), std::vector<std::string>{"level 1 win"});
         EXPECT_EQ(report["levelIndex"], 1);
         EXPECT_EQ(report["prefs"]["level"], 1);
         EXPECT_EQ(report["prefs"]["count_lv_unlock"], 1);
         EXPECT_TRUE(Has(report["activePanels"], "MainPanel"));
         EXPECT_FALSE(Has(report["activePanels"], "WinPanel"));
     }},
    {"ad-economy.json",
     [](const json& report) {
         EXPECT_EQ(report["prefs"]["keyHint"], 0) << "the key earned was spent on the hint";
         EXPECT_EQ(report["prefs"]["level"], 4);
         EXPECT_EQ(report["prefs"]["count_lv_unlock"], 4);
         EXPECT_EQ(report["levelIndex"], 4);
         // Level 1 was skipped, so it leaves no attempt here although its events are in the list
         // below.
         EXPECT_EQ(Results(report),
                   (std::vector<std::string>{"level 2 win", "level 3 win", "level 4 win"}));
         // The braces of name and number pairs build a JSON object, and the whole object is
         // compared: an ad kind not listed here would fail the check as surely as a wrong count.
         EXPECT_EQ(report["ads"]["shown"],
                   (json{{"banner", 1}, {"interstitial", 1}, {"rewarded", 2}}));
         EXPECT_TRUE(report["ads"]["showing"].is_null());
         // Every event in order: the skip's reward names the level skipped and is followed by
         // no next-level event; the level-5 interstitial pays.
         std::vector<std::string> events;
         // Writes each event as one string so the log compares as a plain list. Analytics events
         // keep their name, ad revenue becomes "revenue 0.0012 USD", attribution events give their
         // token and parameters, and other kinds give the kind, as in "attribution start".
         for (auto& e : report["events"]) {
             std::string kind = e.value("kind", "");
             if (e["service"] == "analytics")
                 events.push_back(e["event"]);
             else if (kind == "adRevenue")
                 events.push_back("revenue " + e["amount"].dump() + " " +
                                  e["currency"].get<std::string>());
             else if (kind == "event")
                 events.push_back("attribution " + e["token"].get<std::string>() + " " +
                                  e["callbackParameters"].dump());
             else
                 events.push_back("attribution " + kind);
         }
         // The four revenue lines agree with the ad counts checked above: one banner, two rewarded
         // ads at 0.02375 and one interstitial at 0.0145. A change to either list usually means a
         // change to the other.
         const std::vector<std::string> expected = {"attribution lnch01 {}",
                                                    "attribution start",
                                                    "start_level_1",
                                                    "revenue 0.0012 USD",  // the banner
                                                    "ad_reward_click_level_1",
                                                    "Click_key",
                                                    "revenue 0.02375 USD",
                                                    "ad_reward_complete_level_1",
                                                    "Click_hint_by_key",
                                                    "ad_reward_click_level_1",
                                                    "Click_watch_ads_to_skip",
                                                    "revenue 0.02375 USD",
                                                    "ad_reward_complete_level_1",
                                                    "start_level_2",
                                                    "win_level_2",
                                                    "attribution lvlup1 {\"level\":\"2\"}",
                                                    "start_level_3",
                                                    "next_level_3",
                                                    "win_level_3",
                                                    "attribution lvlup1 {\"level\":\"3\"}",
                                                    "start_level_4",
                                                    "next_level_4",
                                                    "win_level_4",
                                                    "attribution lvlup1 {\"level\":\"4\"}",
                                                    "start_level_5",
                                                    "next_level_5",
                                                    "revenue 0.0145 USD"};
         EXPECT_EQ(events, expected);
     }},
    {"lose-then-solution.json",
     [](const json& report) {
         EXPECT_EQ(Results(report), (std::vector<std::string>{"level 1 lose", "level 1 win"}));
         // This script ends with the win panel still open, whereas first-level.json ends on
         // MainPanel with WinPanel gone.
         EXPECT_TRUE(Has(report["activePanels"], "WinPanel"));
     }},
    {"start-in-level.json",
     [](const json& report) {
         EXPECT_EQ(Results(report), std::vector<std::string>{"level 2 win"});
         EXPECT_EQ(report["levelIndex"], 2);
         EXPECT_EQ(report["prefs"]["level"], 2);
         EXPECT_TRUE(Has(report["activePanels"], "MainPanel"));
     },
     "--level 2"},
};

class ScriptExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ScriptExample, RunsAndDoesWhatTheDocSays) {
    const ExampleCase& c = GetParam();
    Outcome r = Execute(std::string("run ") + c.flags + " " +
                        (kSource / "docs/examples" / c.file).string());
    // Has to stop the test here: the claims index straight into the report, which a failed run may
    // not have printed.
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    c.claims(Report(r));
}

INSTANTIATE_TEST_SUITE_P(Docs, ScriptExample, ::testing::ValuesIn(kExamples),
                         [](const auto& info) {  // first-level.json -> FirstLevel
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so hyphens are dropped and the letter after one
                             // is raised. The names must also differ from one another within the
                             // suite.
                             std::string name;
                             bool upper = true;
                             for (char c : fs::path(info.param.file).stem().string()) {
                                 if (c == '-') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(c)) : c;
                                 upper = false;
                             }
                             return name;
                         });

TEST(Docs, ScriptsShownAreTheExampleFilesAndEachHasItsClaimsChecked) {
    std::set<std::string> shown;
    for (const std::string& block : JsonBlocks(kSource / "docs/scripting.md")) {
        json j = json::parse(block, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "not JSON:\n" << block;
        // Blocks that are valid JSON but no script, such as the sample report, are left to other
        // tests.
        if (!IsScript(j)) continue;
        bool found = false;
        // Compares text, not parsed JSON, so spacing and member order in the page must equal the
        // file's; whitespace at the end is all that may differ.
        for (auto& file : fs::directory_iterator(kSource / "docs/examples"))
            if (Trimmed(ReadText(file.path())) == block) {
                shown.insert(file.path().filename().string());
                found = true;
            }
        EXPECT_TRUE(found) << "a script in docs/scripting.md is no file of docs/examples:\n"
                           << block;
    }
    // The loop above proves that what is shown exists as a file. Comparing the sets proves the
    // other direction as well: a file that is not shown, or has no entry in kExamples, makes one
    // of the two differ.
    std::set<std::string> files, checked;
    for (auto& file : fs::directory_iterator(kSource / "docs/examples"))
        files.insert(file.path().filename().string());
    for (const ExampleCase& c : kExamples) checked.insert(c.file);
    EXPECT_EQ(shown, files) << "every example file is shown in docs/scripting.md";
    EXPECT_EQ(checked, files) << "every example file has its claims in kExamples";
}

TEST(Docs, ReportShownIsPartOfTheFirstLevelsReport) {
    // Starts as null, so the assertion after the loop fails if no block has "attempts". Were there
    // several such blocks, the last would be used.
    json shown;
    for (const std::string& block : JsonBlocks(kSource / "docs/scripting.md"))
        if (json j = json::parse(block, nullptr, false); j.contains("attempts")) shown = j;
    ASSERT_TRUE(shown.is_object()) << "docs/scripting.md shows no report";
    Outcome r = Execute("run " + (kSource / "docs/examples/first-level.json").string());
    json report = Report(r);
    EXPECT_TRUE(Contains(report, shown)) << "shown:\n"
                                         << shown.dump(1) << "\nreal:\n"
                                         << report.dump(1);
    // Contains() lets the real report have more members than the page shows. Comparing the
    // top-level keys closes that gap at the outer level, while objects and arrays inside may still
    // be shown shortened.
    std::set<std::string> shownKeys, realKeys;
    for (auto& [key, value] : shown.items()) shownKeys.insert(key);
    for (auto& [key, value] : report.items()) realKeys.insert(key);
    EXPECT_EQ(shownKeys, realKeys) << "the report shown has every member";
}

// "Level7Button" -> "LevelNButton", "Star3" -> "StarN": the doc names those families once.
std::string Family(const std::string& name) {
    // Both patterns are anchored and need at least one digit, so a name such as "StarPanel" is
    // returned unchanged.
    static const std::regex level("^Level[0-9]+Button$"), star("^Star[0-9]+$");
    if (std::regex_match(name, level)) return "LevelNButton";
    if (std::regex_match(name, star)) return "StarN";
    return name;
}

TEST(Docs, ButtonsNamedAreTheScenesButtons) {
    Outcome list = Execute("run --list-buttons");
    ASSERT_EQ(list.status, 0) << list.err;
    std::set<std::string> listed;
    std::istringstream lines(list.out);
    // Reads whitespace-separated pairs until one is incomplete, so it relies on names and paths
    // without spaces.
    for (std::string name, path; lines >> name >> path;) {
        listed.insert(name);
        // Kept beside the plain name so that the page may write either "Level7Button" or
        // "LevelNButton".
        listed.insert(Family(name));
    }

    // The second column of the table under "## Buttons".
    std::string doc = ReadText(kSource / "docs/scripting.md");
    size_t begin = doc.find("## Buttons");
    ASSERT_NE(begin, std::string::npos);
    // The section ends at the next second-level heading. If there is none, find() gives npos, the
    // length becomes huge and substr() cuts it at the end of the page.
    std::istringstream section(doc.substr(begin, doc.find("\n## ", begin + 1) - begin));
    std::set<std::string> named;
    static const std::regex code("`([^`]+)`");
    for (std::string line; std::getline(section, line);) {
        // Keeps rows of a two-column table, which have exactly three bars. The rule under the
        // header starts "|--" rather than "| " and is passed over.
        if (line.rfind("| ", 0) != 0 || std::count(line.begin(), line.end(), '|') != 3) continue;
        // The search starts at 1 to skip the row's opening bar, so the cell begins after the
        // second one. The closing bar stays in it but does not affect the search for code spans.
        std::string cell = line.substr(line.find('|', 1) + 1);
        for (std::sregex_iterator m(cell.begin(), cell.end(), code), end; m != end; ++m)
            named.insert((*m)[1]);
    }
    for (const std::string& name : named)
        EXPECT_TRUE(listed.count(name)) << name << " is named but is no button of the scene";
    // Numbered buttons need no mention of their own: "Level7Button" differs from its family and is
    // skipped, while "LevelNButton", put in the set above, is its own family and must be named.
    for (const std::string& name : listed)
        if (Family(name) == name) {
            EXPECT_TRUE(named.count(name)) << name << " is not named";
        }
}

// Backquoted `inkguard ...` commands written out in full (no placeholder such as FILE, no
// [optional] part): each runs from the source folder and succeeds.
TEST(Docs, EveryCommandWrittenInFullRuns) {
    // Allows a directory in front of the program and captures the rest up to the closing
    // backquote: `build/inkguard levels` gives "levels". The program's name alone, with no space
    // after it, does not match.
    static const std::regex command("`(?:[a-z/]*/)?inkguard ([^`]*)`");
    // A placeholder is a word wholly in capitals between spaces or at an end, with or without
    // ".json", or WxH; an opening bracket marks an optional part. So "run FILE" is skipped and
    // "run --level 2" is run.
    static const std::regex placeholder("(^| )([A-Z]+(\\.json)?|WxH)( |$)|\\[");
    fs::path out = MakeScratchDir();
    int ran = 0;
    std::vector<fs::path> docs = {kSource / "README.md"};
    // The iterator does not enter subfolders, so pages deeper than docs itself are not searched.
    for (auto& f : fs::directory_iterator(kSource / "docs"))
        if (f.path().extension() == ".md") docs.push_back(f.path());
    for (const fs::path& doc : docs) {
        std::string text = ReadText(doc);
        for (std::sregex_iterator m(text.begin(), text.end(), command), end; m != end; ++m) {
            std::string args = (*m)[1];
            if (std::regex_search(args, placeholder)) continue;
            SCOPED_TRACE(doc.filename().string() + ": inkguard " + args);
            // Pictures go to the scratch folder, not into the sources.
            args = std::regex_replace(args, std::regex("--png [^ ]+"),
                                      "--png " + (out / "out.png").string());
            Outcome r = Execute(args, kSource);
            EXPECT_EQ(r.status, 0) << r.err;
            ++ran;
        }
    }
    // Without this the test would pass having run nothing, for instance if the program's name in
    // the docs changed and the pattern stopped matching.
    EXPECT_GT(ran, 0);
    // The file exists if some command had --png. They share one path, so this looks at the last
    // picture written. A PNG file starts with one non-text byte followed by the letters "PNG",
    // hence the offset of 1.
    if (fs::exists(out / "out.png")) {
        EXPECT_EQ(ReadText(out / "out.png").substr(1, 3), "PNG");
    }
    fs::remove_all(out);
}

// docs/levels.md, written by scripts/level-docs, shows every level the scene lists, with both its
// pictures and its win condition as it is now: a level added or changed without running the
// script is caught here.
TEST(Docs, LevelsPageShowsEveryLevelWithItsPictures) {
    Outcome list = Execute("levels");
    ASSERT_EQ(list.status, 0) << list.err;
    std::string page = ReadText(kSource / "docs/levels.md");
    std::istringstream lines(list.out);
    int levels = 0;
    for (std::string line; std::getline(lines, line); ++levels) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        // Guards the indexing below: field 0 is the level's number, field 2 its type and field 7
        // its win condition.
        ASSERT_EQ(fields.size(), 8u) << line;
        const std::string& n = fields[0];
        const std::string& type = fields[2];
        SCOPED_TRACE("level " + n + " (run scripts/level-docs)");
        // The newline after the number keeps "Level 1" from matching the heading of "Level 10".
        size_t at = page.find("\n## Level " + n + "\n");
        ASSERT_NE(at, std::string::npos);
        std::string section = page.substr(at, page.find("\n## ", at + 1) - at);
        EXPECT_NE(section.find("**" + type + "**"), std::string::npos);
        EXPECT_NE(section.find("\nWins when " + fields[7] + ".\n"), std::string::npos) << fields[7];
        EXPECT_NE(section.find("\nShapes that win, of the places tried: wall "), std::string::npos);
        char nnn[16];
        // Picture names pad the number to three digits: level 7 looks for "levels/007-start.png"
        // and "levels/007-solved.png".
        std::snprintf(nnn, sizeof nnn, "%03d", std::stoi(n));
        for (const char* kind : {"-start.png", "-solved.png"}) {
            std::string picture = std::string("levels/") + nnn + kind;
            EXPECT_NE(section.find("](" + picture + ")"), std::string::npos) << picture;
            EXPECT_EQ(ReadText(kSource / "docs" / picture).substr(1, 3), "PNG") << picture;
        }
    }
    EXPECT_GT(levels, 0);
    // Looks for the heading one past the count, which relies on the scene's levels being numbered
    // from 1 without gaps.
    EXPECT_EQ(page.find("\n## Level " + std::to_string(levels + 1) + "\n"), std::string::npos)
        << "docs/levels.md shows a level the scene does not list";
}

// docs/level-format.md shows the message of a bad field: make that very fault and compare.
TEST(Docs, LoadErrorShownIsTheOneABadFieldGives) {
    std::string doc = ReadText(kSource / "docs/level-format.md");
    std::smatch m;
    // The raw string has the delimiter "re" because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain one. The groups are the whole message, the
    // file, the JSON pointer to the field and the bad word.
    static const std::regex shown(
        R"re(\n((\S+\.json): at (\S+): expected a number, got "(\w+)")\n)re");
    ASSERT_TRUE(std::regex_search(doc, m, shown)) << "docs/level-format.md shows no load error";
    const std::string message = m[1], file = m[2], pointer = m[3], bad = m[4];

    fs::path dir = MakeScratchDir();
    // The fault is made in a copy, so the real content is never changed, even if an assertion ends
    // the test early.
    fs::copy(kSource / "content", dir / "content", fs::copy_options::recursive);
    json level = json::parse(ReadText(dir / "content" / file));
    // Needed before the assignment, since writing through a pointer to a member that does not
    // exist would create it instead of spoiling a real field.
    ASSERT_TRUE(level.contains(json::json_pointer(pointer))) << pointer;
    level[json::json_pointer(pointer)] = bad;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program below reads the file.
    std::ofstream(dir / "content" / file) << level.dump(1);

    Outcome r = Execute("check --content " + (dir / "content").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    fs::remove_all(dir);
}

// docs/level-format.md shows the line a level past the caps gives: make such a level and compare.
TEST(Docs, CapMessageShownIsTheOneALevelPastThemGives) {
    std::string doc = ReadText(kSource / "docs/level-format.md");
    std::smatch m;
    static const std::regex shown(
        R"re(\n((\S+\.json): (\d+) objects, more than a level holds .*)\n)re");
    ASSERT_TRUE(std::regex_search(doc, m, shown)) << "docs/level-format.md shows no cap message";
    const std::string message = m[1], file = m[2];
    json level = {{"components", {{{"type", "Level"}}}}, {"children", json::array()}};
    // Counts from 1 because the root is an object too: for a message that says 5 objects, four
    // children are added.
    for (int i = 1; i < std::stoi(m[3]); ++i) level["children"].push_back({{"name", "Box"}});
    RegisterGameTypes();
    try {
        // The test passes by the exception. If parsing returns, the next line reports a failure,
        // and an exception of another type leaves the test and is reported by GoogleTest.
        engine::Templates::Parse(file, level.dump());
        ADD_FAILURE() << "a level of " << m[3] << " objects loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.what(), message);
    }
}

// The body rows of the first Markdown table after `heading`, each split into its cells.
std::vector<std::vector<std::string>> TableAfter(const std::string& markdown,
                                                 const std::string& heading) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(markdown);
    std::string line;
    bool under = false, body = false;
    while (std::getline(in, line)) {
        if (!under) {
            // The heading must be the whole line. From there the first table is taken, however
            // much text stands before it.
            under = line == heading;
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            if (body) break;
            continue;
        }
        // The rule under the header switches the body on, so the header row, read before it, is
        // dropped. The first line after that without a leading bar ends the table.
        if (line.rfind("|---", 0) == 0) body = true;
        if (!body || line.rfind("|---", 0) == 0) continue;  // the header and its rule
        std::vector<std::string> cells;
        // Dropping the opening bar makes cell 0 the first column, and the closing bar adds no
        // empty cell: "| a | b |" gives " a " and " b ", spaces kept.
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The `code` spans of a text, in order.
std::vector<std::string> CodeSpans(const std::string& text) {
    // The pattern can run across line breaks, so callers pass one line or one cell at a time to
    // keep backquotes paired correctly.
    std::vector<std::string> spans;
    static const std::regex code("`([^`]+)`");
    for (std::sregex_iterator it(text.begin(), text.end(), code), end; it != end; ++it)
        spans.push_back((*it)[1]);
    return spans;
}

// A type the registry does not know gives an empty set, not an error, so game types must be
// registered before this is called.
std::set<std::string> FieldsOf(const std::string& type) {
    std::set<std::string> fields;
    if (const auto* info = engine::TypeRegistry::Get().Find(type))
        for (auto& [name, field] : info->fields) fields.insert(name);
    return fields;
}

// The level format's tables of the game's own components list each type's fields as the type
// binds them, no more and no fewer, and the page gives the names of their enumerations.
TEST(Docs, ComponentTablesListTheFieldsAndNamesEachTypeBinds) {
    RegisterGameTypes();
    const auto& registry = engine::TypeRegistry::Get();
    const std::string page = ReadText(kSource / "docs/level-format.md");
    std::set<std::string> onPage;  // line by line: a fence's backticks pair with nothing
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        for (const std::string& span : CodeSpans(line)) onPage.insert(span);

    auto rows = TableAfter(page, "## Actor components");
    ASSERT_FALSE(rows.empty()) << "no table of actor components";
    for (const auto& cells : rows) {
        ASSERT_GE(cells.size(), 3u);
        // A row may name several types that share one list of fields. The first is checked against
        // the table, and the others are compared with the first at the end of the loop.
        std::vector<std::string> types = CodeSpans(cells[0]);
        ASSERT_FALSE(types.empty()) << cells[0];
        SCOPED_TRACE(types[0]);
        ASSERT_NE(registry.Find(types[0]), nullptr) << "no such type";
        // "as `MovingObject`, and ...": the base's fields and those named.
        std::set<std::string> listed;
        for (const std::string& span : CodeSpans(cells[1])) listed.insert(span);
        std::smatch base;
        if (std::regex_search(cells[1], base, std::regex("\\bas `(\\w+)`"))) {
            std::set<std::string> inherited = FieldsOf(base[1]);
            listed.insert(inherited.begin(), inherited.end());
        }

        // `words` collects the enumeration names of these fields, which the fields cell may quote
        // beside the field names themselves.
        std::set<std::string> fields = FieldsOf(types[0]), words;
        for (const std::string& field : fields)
            for (const std::string& name : registry.FindField(types[0], field)->EnumNames()) {
                EXPECT_TRUE(onPage.count(name))
                    << field << ": the name " << name << " is not given";
                words.insert(name);
            }
        // What remains after taking out enumeration names and registered types should be the
        // fields alone: in "as `MovingObject`" the type's name goes and its fields, added above,
        // stay. A field named like one of those would be taken out as well and fail the
        // comparison.
        std::set<std::string> fieldsListed;
        for (const std::string& span : listed)
            if (!words.count(span) && !registry.Find(span)) fieldsListed.insert(span);
        EXPECT_EQ(fieldsListed, fields);
        for (size_t i = 1; i < types.size(); ++i) EXPECT_EQ(FieldsOf(types[i]), fields) << types[i];
    }

    // This table has the field names in its first column, while the component tables have them in
    // the second.
    std::set<std::string> levelFields;
    for (const auto& cells : TableAfter(page, "## Levels"))
        for (const std::string& span : CodeSpans(cells[0])) levelFields.insert(span);
    EXPECT_EQ(levelFields, FieldsOf("Level"));
    for (const std::string& name : registry.FindField("Level", "thisLevelType")->EnumNames())
        EXPECT_TRUE(onPage.count(name)) << "the level type " << name << " is not given";
}

}  // namespace
