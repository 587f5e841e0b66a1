/*
 * Turns raw bytes into runs of the game's loaders and, for some valid inputs, of the game itself,
 * and reports the outcome as a value. The entries run inside Guarded, so an escaping exception
 * becomes a problem, while input that a loader turns down becomes a refusal whose message is
 * itself checked. Templates share one kept session, scripts get a fresh one, and the entries that
 * need files share a scratch folder. The text table and the level list outlive an input, so their
 * entries reset or restore them before accepting.
 */
#include "fuzz/FuzzEntries.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdlib.h>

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
#include "engine/services/LocalRemoteConfig.h"
#include "engine/services/Task.h"
#include "flow/FlowRegistration.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "flow/TextDefine.h"

namespace {

namespace fs = std::filesystem;

// A message the player or the content author reads: one line of valid UTF-8.
std::string CheckMessage(const std::string& message) {
    // The first broken rule comes back as text; an empty result means the message passes.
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

// Creates the session on first use, or again after ReleaseFuzzSessions has emptied the slot, and
// runs one frame before handing it out.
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

// A private folder for the entries that need files, made once per process (in memory where
// the system has a folder for it, so that a save's sync costs nothing) and removed at exit.
void RemoveScratchDir();
const fs::path& ScratchDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
        std::string pattern = (base / "inkguard-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards. On
        // failure the path is empty, which callers test for.
        return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }();
    // Registered after dir is built, so the handler runs before dir is destroyed and can still
    // read it.
    static const bool removedAtExit = std::atexit(RemoveScratchDir) == 0;
    (void)removedAtExit;
    return dir;
}
void RemoveScratchDir() {
    std::error_code ec;
    fs::remove_all(ScratchDir(), ec);
}

bool WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush makes a failed write show in the result; left to the destructor it would go
    // unnoticed.
    return static_cast<bool>(out.flush());
}

// A refused input: what it was told must be one line of valid UTF-8.
FuzzResult Refused(const std::string& message) { return {CheckMessage(message), false}; }
FuzzResult Accepted() { return {{}, true}; }
FuzzResult Broken(std::string problem) { return {std::move(problem), false}; }

// Both handlers are needed: the second takes thrown values, such as an int, that have no what().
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

// Does nothing when the slot is empty, so the exit handler may follow an explicit call.
void ReleaseFuzzSessions() { LevelSessionSlot().reset(); }

// Only the parse may refuse. Once a template has loaded, an exception while it is spawned or
// played goes to Guarded and is reported as a problem.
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
        // The session outlives this input, so the shipped list is copied here and put back after
        // the level is closed.
        std::vector<engine::TemplateRef> shipped = levels->lstLevel;
        levels->lstLevel = {level};
        // The stored level is set to 0 before getIndexLevel runs: an earlier input may have left
        // another number, and the list now has one entry, at index 0.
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
            // A refused load is reset as well, so that nothing it may have left reaches the next
            // input.
            TextDefine::ResetForTesting();
            return Refused(e.what());
        }
        // Besides plain level numbers the keys cover 0, a negative, a number beyond a 32-bit int,
        // the member name in TextDefine::QUESTION and the empty key. The texts are not compared
        // with anything; the reads must just not throw.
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
        // With at most 24 steps of at most 0.5 s, the seconds add up to 12 or less: a step asking
        // for 30 becomes 0.5, one asking for 0.2 keeps it.
        for (ScriptStep& step : script.steps) {
            step.seconds = std::min(step.seconds, 0.5);
            if (step.stroke.points.size() > 120) step.stroke.points.resize(120);
        }
        // Made before the session, so that the capture is already in place during start-up; Build
        // reads it at the end.
        engine::Log::Capture capture;
        GameSession session(QuietSession());
        if (!session.ok()) return Broken("the shipped content did not load: " + session.error());
        ApplyServices(session, script.services);
        ReportBuilder report(session);
        session.Frame();
        report.Observe();
        nlohmann::json steps = nlohmann::json::array();
        // Steps run in script order in one session, so a later step meets the state the earlier
        // ones left.
        for (size_t i = 0; i < script.steps.size(); ++i)
            steps.push_back(RunStep(session, report, script.steps[i], i));
        nlohmann::json out = report.Build(capture);
        // The steps join the report before it is written out. The replace handler makes dump
        // substitute invalid UTF-8, where the default handler would throw.
        out["steps"] = steps;
        (void)out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        return Accepted();
    });
}

FuzzResult FuzzSharedLevelInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        RegisterGameTypes();  // the component types its template names
        const fs::path& dir = ScratchDir();
        if (dir.empty()) return Broken("no scratch folder");
        const fs::path file = dir / "shared.json";
        if (!WriteBytes(file, input)) return Broken("cannot write " + file.string());
        std::string why;
        std::optional<std::string> text = editor::ReadLevelFile(file, &why);
        if (!text) return Refused(file.string() + ": " + why);
        editor::StoredLevel level;
        if (!editor::LevelStore::Unpack(*text, level, &why)) return Refused("shared.json: " + why);

        using editor::LevelStore;
        // Taken before the store touches the document: the stored copy and the copy shared again
        // are both compared with it.
        const std::string fingerprint = LevelStore::Fingerprint(level.doc);
        LevelStore store(dir / "data");
        const std::string name = store.FreeName(level.name);
        if (name.empty()) return Broken("no free name for \"" + level.name + "\"");
        if (!store.Save(name, level.doc, /*proven=*/false, &why))
            return Broken("a level that unpacked is not stored: " + why);
        std::optional<editor::StoredLevel> stored = store.Load(name, &why);
        // Removed before the checks, so that a failed check leaves no level behind to occupy a
        // name for later inputs.
        store.Remove(name);
        if (!stored) return Broken("a stored level does not load: " + why);
        if (stored->proven) return Broken("a draft loads as proven");
        if (LevelStore::Fingerprint(stored->doc) != fingerprint)
            return Broken("a stored level loads changed");
        editor::StoredLevel again;
        // A refusal is a fault from here on: what Package writes, Unpack must read.
        if (!LevelStore::Unpack(LevelStore::Package(*stored).dump(1), again, &why))
            return Broken("a level shared again is refused: " + why);
        if (LevelStore::Fingerprint(again.doc) != fingerprint)
            return Broken("a level shared again reads changed");
        return Accepted();
    });
}

FuzzResult FuzzRemoteConfigInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        const fs::path& scratch = ScratchDir();
        if (scratch.empty()) return Broken("no scratch folder");
        const fs::path dir = scratch / "remote";
        std::error_code ec;
        fs::create_directories(dir, ec);
        // The folder lasts as long as the process, so values activated by an earlier input must go
        // first.
        fs::remove(dir / "remote_config_active.json", ec);
        if (!WriteBytes(dir / "remote_config.json", input))
            return Broken("cannot write remote_config.json");
        engine::Log::SetQuiet(true);
        engine::Log::Capture log;
        engine::TaskPool pool(1);
        // The cool-down as the game reads it at start, from a configuration in the data folder.
        auto coolDown = [&](engine::LocalRemoteConfig& remote) {
            // The current service goes back to null after the read, because `remote` lives only as
            // long as the caller's block.
            engine::RemoteConfigService::SetCurrent(&remote);
            float seconds = GameController::RemoteAdsCoolDown();
            engine::RemoteConfigService::SetCurrent(nullptr);
            return seconds;
        };
        // NaN fails these comparisons, so it counts as out of range too.
        auto inRange = [](float s) {
            return s >= 0 && s <= static_cast<float>(GameController::kMaxAdsCoolDownSeconds);
        };
        float fetched = 0;
        {
            engine::LocalRemoteConfig remote(pool, dir);
            // Activation starts only once the fetch has ended.
            if (!remote.FetchAsync(std::chrono::seconds(0)).Wait() ||
                !remote.ActivateAsync().Wait())
                return Broken("a fetch or an activation did not end");
            fetched = coolDown(remote);
            remote.Shutdown();
        }
        // Read before the two later instances can log anything, so it speaks for the fetched file
        // alone.
        const bool taken = !log.Contains("15 = ");
        if (!inRange(fetched))
            return Broken("a cool-down out of range: " + std::to_string(fetched));
        {
            engine::LocalRemoteConfig next(pool, dir);  // what the next run finds activated
            float kept = coolDown(next);
            next.Shutdown();
            if (kept != fetched)
                return Broken("the activated cool-down reads " + std::to_string(kept) +
                              " in the next run, not " + std::to_string(fetched));
        }
        // The bytes skip fetch and activation here, so the reader of the activated file meets them
        // raw. The result need only be in range; it is not compared with the earlier cool-down.
        if (!WriteBytes(dir / "remote_config_active.json", input))
            return Broken("cannot write remote_config_active.json");
        {
            engine::LocalRemoteConfig kept(pool, dir);
            float seconds = coolDown(kept);
            kept.Shutdown();
            if (!inRange(seconds))
                return Broken("a cool-down out of range: " + std::to_string(seconds));
        }
        // No exception carries a message in this entry, so the captured log lines get the check
        // that Refused makes elsewhere.
        for (const std::string& line : log.texts())
            if (std::string problem = CheckMessage(line); !problem.empty())
                return Broken("logged " + problem);
        // An input that was not taken is neither accepted nor a problem: the default result says
        // just that.
        return taken ? Accepted() : FuzzResult{};
    });
}

FuzzResult FuzzSettingsInput(std::string_view input) {
    return Guarded([&]() -> FuzzResult {
        RegisterGameTypes();  // the game's layer names, which settings may use
        // One parsed document serves both readers, and a ContentError from the parse or from
        // either reader is a refusal.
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
        // Both limits are inclusive: 1 x 1 passes, and so does a side of exactly kMaxSpritePixels.
        // A size of 0 x 10 is a fault, since the call claimed success.
        if (w < 1 || h < 1 || w > engine::kMaxSpritePixels || h > engine::kMaxSpritePixels)
            return Broken("a size out of range: " + std::to_string(w) + " x " + std::to_string(h));
        return Accepted();
    });
}
