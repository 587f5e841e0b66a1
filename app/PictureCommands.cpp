/*
 * Draws levels into PNG files with no display: a single shot of one level, or the hint picture of
 * every level. Both commands choose the video driver and check the fonts before they open a
 * session. GameController and LevelManager are reached through Instance(), so they are read only
 * while the session they belong to is open.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/HintPicture.h"
#include "app/Stroke.h"
#include "engine/core/FrameRate.h"
#include "engine/render/Fonts.h"
#include "engine/render/Offscreen.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"

namespace {

// Pictures need no display: the software renderer draws into memory.
void UseHeadlessVideo() { setenv("SDL_VIDEODRIVER", "dummy", 0); }

// Null on failure, with the reason in `why`. The level is laid out for the picture's own size.
std::unique_ptr<GameSession> OpenLevel(const CommonFlags& flags, int levelNumber, int w, int h,
                                       std::string* why) {
    SessionOptions options;
    options.contentDir = flags.contentDir;
    options.seed = flags.seed;
    options.quietLog = true;
    options.screenWidth = w;
    options.screenHeight = h;
    options.ads = false;
    return GameSession::OpenLevel(options, levelNumber, why);
}

}  // namespace

int ShotCommand(const CommonFlags& flags, const ShotOptions& shot) {
    // Comes before anything starts SDL's video. A driver already set in the environment is kept.
    UseHeadlessVideo();
    if (std::string missing = engine::Fonts::Missing(); !missing.empty()) {
        std::cerr << "inkguard shot: " << missing << "\n";
        return kUsageError;
    }
    std::string why;
    auto session = OpenLevel(flags, shot.level, shot.width, shot.height, &why);
    if (!session) {
        std::cerr << "inkguard shot: " << why << "\n";
        return 2;
    }
    if (!shot.strokeFile.empty()) {
        Stroke stroke;
        if (!LoadStrokeFile(shot.strokeFile, stroke, &why)) {
            std::cerr << "inkguard shot: " << why << "\n";
            return 2;
        }
        PlayStroke(*session, stroke);
    }
    if (shot.untilDecided) {
        // A reference, not a copy, so the loop sees a record as soon as a frame adds one.
        // shot.after is then the upper limit in seconds; if the attempt is already decided, no
        // frame runs.
        const auto& attempts = GameController::Instance()->attempts().records();
        for (int f = 0; f < static_cast<int>(shot.after * engine::kFrameRate) && attempts.empty();
             ++f)
            session->Frame();
    } else {
        session->RunSeconds(shot.after);
    }
    if (!engine::Offscreen::RenderToPng(session->scene(), shot.width, shot.height, shot.png)) {
        std::cerr << "inkguard shot: could not write " << shot.png << "\n";
        return 1;
    }
    return 0;
}

int HintsCommand(const CommonFlags& flags, const std::filesystem::path& outDir, int width,
                 int height) {
    UseHeadlessVideo();
    if (std::string missing = engine::Fonts::Missing(); !missing.empty()) {
        std::cerr << "inkguard hints: " << missing << "\n";
        return kUsageError;
    }
    std::string why;
    int count = 0;
    {
        // Opened only to count the levels. The block closes this session before the loop opens the
        // next one.
        auto probe = OpenLevel(flags, 1, width, height, &why);
        if (!probe) {
            std::cerr << "inkguard hints: " << why << "\n";
            return 2;
        }
        count = LevelManager::Instance()->countLevel();
    }
    int failures = 0;
    for (int n = 1; n <= count; ++n) {
        auto session = OpenLevel(flags, n, width, height, &why);
        Stroke stroke;
        // The solution is loaded only if the session opened, so `why` tells of the step that
        // failed. A failed level is counted and the rest are still drawn.
        if (!session || !LoadSolution(n, stroke, &why)) {
            std::cerr << "inkguard hints: level " << n << ": " << why << "\n";
            ++failures;
            continue;
        }
        // Numbering starts again after 30: level 30 goes to Part1/30.png, level 31 to Part2/1.png.
        std::filesystem::path file = outDir / (n <= 30 ? "Part1" : "Part2") /
                                     (std::to_string(n <= 30 ? n : n - 30) + ".png");
        // With ec a folder that cannot be made does not throw; saving the picture then fails and
        // is reported.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        auto picture = DrawHint(*session, stroke, width, height);
        if (!picture || !picture->SavePng(file.string())) {
            std::cerr << "inkguard hints: could not write " << file << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
