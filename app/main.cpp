#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "engine/content/Resources.h"
#include "engine/platform/Executable.h"

namespace {
bool ParseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 &&
           h <= 16384;
}

// The content and generated dirs: those installed beside the executable (or named by the build
// tree it was built in), the content dir replaced by --content. False with a message when there
// is no content at all.
bool FindContent(const char* argv0, const std::filesystem::path& contentFlag) {
    std::filesystem::path exeDir = engine::Executable::Path(argv0).parent_path();
    auto found = engine::Resources::Locate(exeDir, INKGUARD_INSTALLED_DATA);
    if (found) {
        engine::Resources::setContentDir(found->content);
        engine::Resources::setGeneratedDir(found->generated);
    } else if (!contentFlag.empty()) {
        engine::Resources::setGeneratedDir(contentFlag);
    } else {
        std::cerr << "inkguard: no game content found in "
                  << (exeDir / INKGUARD_INSTALLED_DATA).lexically_normal().string()
                  << "; pass --content DIR\n";
        return false;
    }
    if (!contentFlag.empty()) engine::Resources::setContentDir(contentFlag);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Inkguard: draw one line, keep them safe. Without a subcommand the game opens in a "
        "window."};
    app.require_subcommand(0, 1);
    app.fallthrough();  // common flags may follow the subcommand too
    CommonFlags flags;
    std::string dataDir;
    app.set_version_flag("--version", "inkguard " INKGUARD_VERSION);
    app.add_option("--content", flags.contentDir,
                   "content directory (default: the one installed with the game)");
    app.add_option("--data-dir", dataDir, "where progress, events and the log are kept");
    app.add_flag("--offline", flags.offline, "behave as if the network were unreachable");
    app.add_option("--seed", flags.seed, "seed of the random generator");
    std::string windowSize = "540x960";
    WindowFlags window;
    app.add_option("--window", windowSize, "window size WxH (default 540x960)");
    app.add_flag("--fullscreen", window.fullscreen, "fill the screen");

    std::string script;
    auto* run =
        app.add_subcommand("run", "play the game headless from a script and print a JSON report");
    run->add_option("script", script, "script file (JSON, see docs/scripting.md)")->required();

    bool checkJson = false;
    auto* check =
        app.add_subcommand("check", "prove every level: its solution passes, no line fails");
    check->add_flag("--json", checkJson, "print the table as JSON");

    ShotOptions shot;
    std::string shotSize = "540x960";
    auto* shotCmd =
        app.add_subcommand("shot", "render a frame of a level to PNG without a display");
    shotCmd->add_option("--level", shot.level, "level number (1 for the first)");
    shotCmd->add_option("--stroke", shot.strokeFile,
                        "a stroke file to draw first (solution format)");
    shotCmd->add_option("--after", shot.after, "seconds to run before the picture");
    shotCmd->add_option("--png", shot.png, "output file")->required();
    shotCmd->add_option("--size", shotSize, "picture size WxH (default 540x960)");

    std::string hintsOut;
    std::string hintsSize = "540x960";
    auto* hints = app.add_subcommand("hints", "render every level's hint picture");
    hints->add_option("--out", hintsOut, "output directory (Part1/N.png, Part2/N.png)")->required();
    hints->add_option("--size", hintsSize, "picture size WxH (default 540x960)");

    CLI11_PARSE(app, argc, argv);
    if (!dataDir.empty()) flags.dataDir = dataDir;
    if (!FindContent(argv[0], flags.contentDir)) return 2;

    if (*run) return RunScript(flags, script);
    if (*check) return CheckLevels(flags, checkJson);
    if (*shotCmd) {
        if (!ParseSize(shotSize, shot.width, shot.height)) {
            std::cerr << "inkguard shot: --size takes WxH, e.g. 540x960\n";
            return 2;
        }
        return ShotCommand(flags, shot);
    }
    if (*hints) {
        int w = 0, h = 0;
        if (!ParseSize(hintsSize, w, h)) {
            std::cerr << "inkguard hints: --size takes WxH, e.g. 540x960\n";
            return 2;
        }
        return HintsCommand(flags, hintsOut, w, h);
    }
    if (!ParseSize(windowSize, window.width, window.height)) {
        std::cerr << "inkguard: --window takes WxH, e.g. 540x960\n";
        return 2;
    }
    return PlayCommand(flags, window);
}
