/*
 * Draws a level with its solution line on it and turns the result into PNG bytes or a stored file.
 * StoreOwnHintPicture calls OwnHintPicture, which opens the document as the only level of a
 * temporary session and hands that session to DrawHint. A picture that cannot be made comes back
 * from DrawHint as null, which OwnHintPicture turns into an empty string with a reason.
 */
#include "app/HintPicture.h"

#include "app/GameSession.h"
#include "editor/LevelStore.h"
#include "engine/content/Template.h"
#include "engine/platform/Log.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Canvas.h"

std::unique_ptr<engine::Offscreen> DrawHint(GameSession& session, const Stroke& stroke, int width,
                                            int height) {
    PlayStroke(session, stroke, /*release=*/false);
    // The canvases are not switched on again, so a session that goes on after this call has them
    // hidden.
    for (engine::Canvas* c : session.scene().FindObjectsOfType<engine::Canvas>())
        c->gameObject().SetActive(false);
    auto picture = engine::Offscreen::Create(width, height);
    if (!picture || !picture->Render(session.scene())) return nullptr;
    return picture;
}

std::string OwnHintPicture(const editor::LevelDocument& doc, std::string* why) {
    if (doc.solutions.empty() || doc.solutions.front().empty()) {
        *why = "the level has no solution line to show";
        return {};
    }
    SessionOptions options;
    options.ads = false;
    options.keepEvents = false;
    options.screenWidth = kHintWidth;
    options.screenHeight = kHintHeight;
    // The session's lines (its level start, its controllers) are not the caller's: not shown.
    const bool quiet = engine::Log::Quiet();
    options.quietLog = true;
    try {
        // `levels` replaces the shipped list, so the document becomes level 1, the number
        // EnterLevel is given below.
        options.levels = {engine::Templates::Parse("levels/hint.json", doc.ToTemplate().dump())};
    } catch (const engine::ContentError& e) {
        *why = e.what();
        return {};
    }
    std::string png;
    {
        GameSession session(options);
        if (!session.ok()) {
            *why = session.error();
        } else if (session.EnterLevel(1, why)) {
            Stroke stroke;
            stroke.points = doc.solutions.front();
            auto picture = DrawHint(session, stroke, kHintWidth, kHintHeight);
            png = picture ? picture->EncodePng() : std::string();
            if (png.empty()) *why = "the picture cannot be drawn (see the log)";
        }
    }
    // The session's block has ended, so its destructor has run before the caller's setting is put
    // back.
    engine::Log::SetQuiet(quiet);
    return png;
}

bool StoreOwnHintPicture(const editor::LevelStore& store, const std::string& name,
                         const editor::LevelDocument& doc, std::string* why) {
    std::string png = OwnHintPicture(doc, why);
    // An empty picture skips the store and leaves OwnHintPicture's reason in `why`.
    return !png.empty() && store.SaveHintPicture(name, doc, png, why);
}
