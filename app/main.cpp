/*
 * Turns the command line into one call of a command function and returns that function's result as
 * the exit status. The options write straight into locals of main, several of them shared between
 * the window's own flags and those of the subcommands. Parsing comes first, then the checks that
 * span several options, then the search for the content directories, and only then the command, so
 * a usage error or a request for help is answered even where no content can be found.
 */
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "engine/content/Resources.h"
#include "engine/platform/Executable.h"

namespace {

// Both numbers must convert: "540x960" gives w = 540 and h = 960, "540" converts only one and
// fails, and "0x960" converts both but fails the range test. On failure w and h may already have
// been overwritten.
bool ParseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 &&
           h <= 16384;
}

// The content and generated dirs: those installed beside the executable (or named by the build
// tree it was built in), the content dir replaced by --content. False with a message when there
// is no content at all.
bool FindContent(const char* argv0, const std::filesystem::path& contentFlag) {
    std::filesystem::path exeDir = engine::Executable::Path(argv0).parent_path();
    // The search starts from the executable's directory, and a hit supplies both directories as a
    // pair.
    auto found = engine::Resources::Locate(exeDir, INKGUARD_INSTALLED_DATA);
    if (found) {
        engine::Resources::setContentDir(found->content);
        engine::Resources::setGeneratedDir(found->generated);
    } else if (!contentFlag.empty()) {
        // With nothing located, the directory from --content serves as the generated directory
        // too; line order matters little here, since the content directory itself is set below for
        // both cases.
        engine::Resources::setGeneratedDir(contentFlag);
    } else {
        std::cerr << "inkguard: no game content found in "
                  << (exeDir / INKGUARD_INSTALLED_DATA).lexically_normal().string()
                  << "; pass --content DIR\n";
        return false;
    }
    // This has to come after the located pair is set, or that pair would overwrite the flag. The
    // generated directory found beside the executable stays in use even when --content is given.
    if (!contentFlag.empty()) engine::Resources::setContentDir(contentFlag);
    return true;
}

// Sizes and times are checked while the command line is read: a bad one is a usage error.
const CLI::Validator kSize(
    [](std::string& text) {
        // An empty string tells CLI11 that the value is accepted, and other text becomes the error
        // message. The numbers read here are thrown away; main parses the same text again once the
        // command is known.
        int w = 0, h = 0;
        return ParseSize(text, w, h) ? std::string() : "takes WxH, e.g. 540x960";
    },
    "WxH");

const CLI::Validator kSeconds(
    [](std::string& text) {
        char* end = nullptr;
        double s = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it can't use, so demanding the end of the string
        // rejects "1.5s", where it stops at the "s". Infinity and NaN fail the range comparisons.
        return *end == '\0' && s >= 0 && s <= 3600 ? std::string() : "takes seconds, 0 to 3600";
    },
    "SECONDS");

// Every command reads the content and seeds the random generator.
void AddContentFlags(CLI::App& cmd, CommonFlags& flags) {
    // The window and the subcommands bind to the same CommonFlags, so "--seed 5 run" and "run
    // --seed 5" fill the same field.
    cmd.add_option("--content", flags.contentDir,
                   "content directory (default: the one installed with the game)")
        ->type_name("DIR");
    cmd.add_option("--seed", flags.seed, "seed of the random generator")->type_name("N");
}

// Only the window and `run` play as a player would: with stored progress and a network.
void AddPlayerFlags(CLI::App& cmd, CommonFlags& flags, std::string& dataDir) {
    cmd.add_option("--data-dir", dataDir, "where progress, events and the log are kept")
        ->type_name("DIR");
    cmd.add_flag("--offline", flags.offline, "behave as if the network were unreachable");
}

// The window's flags may stand before a subcommand only when that subcommand takes them too.
void RejectFlagsTheSubcommandLacks(CLI::App& app) {
    // Called without a filter, get_subcommands gives the subcommands that were actually parsed, so
    // this does nothing when the window is opened plainly. For example, "--seed 5 shot" passes
    // because shot has --seed too, while "--fullscreen shot" throws; main catches the error as a
    // ParseError, like those from parsing itself.
    for (CLI::App* sub : app.get_subcommands())
        for (const CLI::Option* opt : app.get_options())
            if (opt->count() > 0 && sub->get_option_no_throw(opt->get_name()) == nullptr)
                throw CLI::ExtrasError(opt->get_name() + " is not an option of " + sub->get_name(),
                                       CLI::ExitCodes::ExtrasError);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Inkguard: draw one line, keep them safe. Without a subcommand the game opens in a "
        "window."};
    app.footer("Exit status 2: a usage error (unknown flag, missing or malformed argument).");
    // At most one subcommand can be parsed, which is why the order of the tests at the end of main
    // doesn't matter.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", "inkguard " INKGUARD_VERSION);
    CommonFlags flags;
    std::string dataDir;
    AddContentFlags(app, flags);
    AddPlayerFlags(app, flags, dataDir);
    // Shared with edit's --window. The default doesn't pass through the validator, so it must
    // itself be a size ParseSize accepts.
    std::string windowSize = "540x960";
    WindowFlags window;
    app.add_option("--window", windowSize, "window size WxH (default 540x960)")->check(kSize);
    app.add_flag("--fullscreen", window.fullscreen, "fill the screen");
    // For scripts/measure-window: not a player's option, so not listed.
    app.add_flag("--quit-after-first-frame", window.quitAfterFirstFrame)->group("");

    std::string script;
    bool listButtons = false;
    auto* run =
        app.add_subcommand("run", "play the game headless from a script and print a JSON report");
    AddContentFlags(*run, flags);
    AddPlayerFlags(*run, flags, dataDir);
    // Not marked as required, because --list-buttons can stand in for it; the check after parsing
    // insists on one of the two.
    auto* scriptOpt = run->add_option("script", script, "script file (JSON, see docs/scripting.md)")
                          ->type_name("SCRIPT.json");
    // Stays 0 only when --level is absent, since the validator admits positive numbers alone.
    int runLevel = 0;
    auto* levelOpt =
        run->add_option("--level", runLevel, "begin in level N, open and waiting for the line")
            ->type_name("N")
            ->check(CLI::PositiveNumber);
    run->add_flag("--list-buttons", listButtons, "print every button a script can press")
        ->excludes(scriptOpt)
        ->excludes(levelOpt);

    CheckFlags checkFlags;
    auto* check = app.add_subcommand(
        "check",
        "prove every level fair: both solutions win, also wobbled, moved and a finger's width "
        "off; careless lines, scribbles dropped anywhere and no line seldom or never do; goals "
        "fit their pictures and the question says what the rule needs");
    AddContentFlags(*check, flags);
    check->add_option("--level", checkFlags.level, "prove only level N")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    check
        ->add_option("--jobs", checkFlags.jobs,
                     "worker processes (default: one per core, at most 8)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    check->add_flag("--json", checkFlags.json, "print the table as JSON");
    check->add_flag("--progress", checkFlags.progress,
                    "write \"progress LEVEL DONE TOTAL\" to stderr as trials end");
    std::string checkDir;
    auto* dirOpt =
        check->add_option("--dir", checkDir, "prove the levels of this folder (levels of your own)")
            ->type_name("DIR");
    // The name is looked up among the options check already has, so --level must be added before
    // this line; CLI11 throws if it finds none.
    dirOpt->excludes("--level");

    bool levelsJson = false;
    auto* levels = app.add_subcommand(
        "levels",
        "list every level: its type, countdown, mechanics, texts and win condition, one a line");
    AddContentFlags(*levels, flags);
    levels->add_flag("--json", levelsJson, "print the list as JSON");

    std::string importFile;
    auto* importCmd = app.add_subcommand(
        "import", "check a shared level file, store it in the data directory and prove it");
    AddContentFlags(*importCmd, flags);
    // Added by itself rather than through AddPlayerFlags, so --offline is refused for import,
    // whether it stands before or after the subcommand. The same goes for export.
    importCmd->add_option("--data-dir", dataDir, "the data directory")->type_name("DIR");
    importCmd->add_option("file", importFile, "the shared level file")->required();

    std::string exportWhich, exportOut;
    auto* exportCmd =
        app.add_subcommand("export", "write a level of your own as one file to share");
    AddContentFlags(*exportCmd, flags);
    exportCmd->add_option("--data-dir", dataDir, "the data directory")->type_name("DIR");
    exportCmd->add_option("level", exportWhich, "its number in My levels, or its name")->required();
    exportCmd->add_option("--out", exportOut, "output file")->required();

    EditFlags editFlags;
    auto* editCmd = app.add_subcommand(
        "edit",
        "open the window in the level editor: an empty sheet, a copy of a level, or a file");
    AddContentFlags(*editCmd, flags);
    AddPlayerFlags(*editCmd, flags, dataDir);
    editCmd->add_option("--window", windowSize, "window size WxH (default 540x960)")->check(kSize);
    editCmd->add_flag("--fullscreen", window.fullscreen, "fill the screen");
    auto* editLevel =
        editCmd
            ->add_option("--level", editFlags.level, "edit a copy of level N, with its solutions")
            ->type_name("N")
            ->check(CLI::PositiveNumber);
    auto* editFile =
        editCmd->add_option("--file", editFlags.file, "edit a level file written by export")
            ->type_name("PATH")
            ->excludes(editLevel);
    // Together with the exclusion on --file, this leaves at most one source for the sheet; with
    // none given, all three fields of editFlags keep their defaults.
    editCmd
        ->add_option("--name", editFlags.name,
                     "go on editing a level of your own stored in the data directory")
        ->type_name("NAME")
        ->excludes(editLevel)
        ->excludes(editFile);

    ShotOptions shot;
    std::string shotSize = "540x960";
    auto* shotCmd =
        app.add_subcommand("shot", "render a frame of a level to PNG without a display");
    AddContentFlags(*shotCmd, flags);
    shotCmd->add_option("--level", shot.level, "level number (1 for the first)");
    shotCmd->add_option("--stroke", shot.strokeFile,
                        "a stroke file to draw first (solution format)");
    shotCmd->add_option("--after", shot.after, "seconds to run before the picture")
        ->check(kSeconds);
    shotCmd->add_flag("--decided", shot.untilDecided,
                      "take the picture when the attempt is decided, within --after seconds");
    shotCmd->add_option("--png", shot.png, "output file")->required();
    shotCmd->add_option("--size", shotSize, "picture size WxH (default 540x960)")->check(kSize);

    std::string hintsOut;
    std::string hintsSize = "540x960";
    auto* hints = app.add_subcommand("hints", "render every level's hint picture");
    AddContentFlags(*hints, flags);
    hints->add_option("--out", hintsOut, "output directory (Part1/N.png, Part2/N.png)")->required();
    hints->add_option("--size", hintsSize, "picture size WxH (default 540x960)")->check(kSize);

    try {
        app.parse(argc, argv);
        RejectFlagsTheSubcommandLacks(app);
        // "run --level 3" alone also ends here: a starting level doesn't replace the script.
        if (*run && script.empty() && !listButtons)
            throw CLI::RequiredError("SCRIPT (or --list-buttons)");
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help and --version as well, and exit prints their text and returns 0.
        // Its other codes vary with the kind of error, so they are folded into the single usage
        // status.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }
    // Copied only when the option was given, so that an empty string doesn't replace the default
    // held in flags.
    if (!dataDir.empty()) flags.dataDir = dataDir;
    if (!FindContent(argv[0], flags.contentDir)) return 2;

    if (*run) return listButtons ? ListButtons(flags) : RunScript(flags, script, runLevel);
    if (*check)
        return checkDir.empty() ? CheckLevels(flags, checkFlags)
                                : CheckFolder(flags, checkDir, checkFlags);
    if (*levels) return LevelsCommand(flags, levelsJson);
    if (*importCmd) return ImportLevel(flags, importFile);
    if (*exportCmd) return ExportLevel(flags, exportWhich, exportOut);
    if (*editCmd) {
        // The result can be ignored, because the text is either the default or has already passed
        // kSize.
        ParseSize(windowSize, window.width, window.height);
        return EditCommand(flags, window, editFlags);
    }
    if (*shotCmd) {
        ParseSize(shotSize, shot.width, shot.height);
        return ShotCommand(flags, shot);
    }
    if (*hints) {
        int w = 0, h = 0;
        ParseSize(hintsSize, w, h);
        return HintsCommand(flags, hintsOut, w, h);
    }
    // Reached only when no subcommand was parsed.
    ParseSize(windowSize, window.width, window.height);
    return PlayCommand(flags, window);
}
