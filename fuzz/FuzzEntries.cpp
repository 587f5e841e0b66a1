#include "fuzz/FuzzEntries.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/Report.h"
#include "app/Script.h"
#include "editor/LevelStore.h"
#include "engine/content/ContentJson.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/services/LocalAdNetwork.h"
#include "flow/FlowRegistration.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "flow/TextDefine.h"

namespace {

// A message the player or the content author reads: one line of valid UTF-8.
std::string CheckMessage(const std::string& message) {
    if (message.empty()) return "an empty message";
    if (message.find('\n') != std::string::npos)
        return "a message of more than one line: " + message;
    if (engine::ValidUtf8(message) != message) return "a message that is not UTF-8";
    return {};
}

SessionOptions QuietSession() {
    SessionOptions options;
    options.quietLog = true;
    return options;
}

// The level session is made once: building the scene for every input would drown the level.
std::unique_ptr<GameSession>& LevelSessionSlot() {
    static std::unique_ptr<GameSession> session;
    return session;
}

GameSession& LevelSession() {
    std::unique_ptr<GameSession>& session = LevelSessionSlot();
    if (!session) {
        engine::Log::SetQuiet(true);
        session = std::make_unique<GameSession>(QuietSession());
        session->Frame();
        // Released before the statics it uses (the audio back end, the log) are destroyed at
        // exit, which is how a fuzz run ends: a handler registered after they were made runs
        // before their destructors.
        static bool releasedAtExit = std::atexit(ReleaseFuzzSessions) == 0;
        (void)releasedAtExit;
    }
    return *session;
}

// A refused input: what it was told must be one line of valid UTF-8.
FuzzResult Refused(const std::string& message) { return {CheckMessage(message), false}; }
FuzzResult Accepted() { return {{}, true}; }
FuzzResult Broken(std::string problem) { return {std::move(problem), false}; }

template <class Fn>
FuzzResult Guarded(Fn fn) {
    try {
        return fn();
    } catch (const std::exception& e) {
        return Broken(std::string("escaped: ") + e.what());
    } catch (...) {
        return Broken("escaped: an exception that is not a std::exception");
    }
}

}  // namespace

void ReleaseFuzzSessions() { LevelSessionSlot().reset(); }

FuzzResult FuzzTemplateInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        // The session registers the component types a template names.
        GameSession& session = LevelSession();
        if (!session.ok()) return Broken("the shipped content did not load: " + session.error());
        engine::TemplateRef level;
        try {
            level = engine::Templates::Parse("levels/fuzz.json", std::string(input));
        } catch (const engine::ContentError& e) {
            return Refused(e.what());
        }
        LevelManager* levels = LevelManager::Instance();
        std::vector<engine::TemplateRef> shipped = levels->lstLevel;
        levels->lstLevel = {level};
        session.prefs().SetInt(PrefKeys::kLevel, 0);
        levels->getIndexLevel();
        levels->SpawnLevel();
        session.RunSeconds(0.25);
        levels->StartLevel();
        session.RunSeconds(0.5);
        levels->CloseLevel();
        session.Frame();
        levels->lstLevel = shipped;
        return Accepted();
    });
}

FuzzResult FuzzTextTableInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        try {
            TextDefine::LoadText(input);
        } catch (const engine::ContentError& e) {
            TextDefine::ResetForTesting();
            return Refused(e.what());
        }
        for (const char* key : {"1", "2", "10", "0", "-1", "99999999999", "ques_text", ""}) {
            (void)TextDefine::GetTextQuestion(key);
            (void)TextDefine::GetTextWin(key);
        }
        TextDefine::ResetForTesting();
        return Accepted();
    });
}

FuzzResult FuzzScriptInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        Script script;
        try {
            script = ParseScript("fuzz.json", input);
        } catch (const engine::ContentError& e) {
            return Refused(e.what());
        }
        // Short enough for many runs a second: what a step does, not how long, is under test.
        if (script.steps.size() > 24) script.steps.resize(24);
        for (ScriptStep& step : script.steps) {
            step.seconds = std::min(step.seconds, 0.5);
            if (step.stroke.points.size() > 120) step.stroke.points.resize(120);
        }
        engine::Log::Capture capture;
        GameSession session(QuietSession());
        if (!session.ok()) return Broken("the shipped content did not load: " + session.error());
        ApplyServices(session, script.services);
        ReportBuilder report(session);
        session.Frame();
        report.Observe();
        nlohmann::json steps = nlohmann::json::array();
        for (size_t i = 0; i < script.steps.size(); ++i)
            steps.push_back(RunStep(session, report, script.steps[i], i));
        nlohmann::json out = report.Build(capture);
        out["steps"] = steps;
        (void)out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        return Accepted();
    });
}

FuzzResult FuzzSharedLevelInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        RegisterGameTypes();  // the component types its template names
        editor::StoredLevel level;
        std::string why;
        if (!editor::LevelStore::Unpack(std::string(input), level, &why))
            return Refused("shared.json: " + why);
        return Accepted();
    });
}

FuzzResult FuzzSettingsInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        RegisterGameTypes();  // the game's layer names, which settings may use
        try {
            nlohmann::json settings = engine::ParseJsonFile("settings.json", input);
            (void)engine::PhysicsSettings::FromJson(settings, "settings.json");
            engine::Log::Capture quiet;
            (void)engine::AdNetworkConfig::FromSettings(settings);
        } catch (const engine::ContentError& e) {
            return Refused(e.what());
        }
        return Accepted();
    });
}

FuzzResult FuzzSvgSizeInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        int w = 0, h = 0;
        std::string why;
        if (!engine::SvgPixelSize(input, w, h, &why)) return Refused("sprite.svg: " + why);
        if (w < 1 || h < 1 || w > engine::kMaxSpritePixels || h > engine::kMaxSpritePixels)
            return Broken("a size out of range: " + std::to_string(w) + " x " + std::to_string(h));
        return Accepted();
    });
}
