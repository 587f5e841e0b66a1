#include "app/EditorWindow.h"

#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Attempt.h"
#include "app/DesktopKeys.h"
#include "app/GameSession.h"
#include "app/HintPicture.h"
#include "app/LevelCatalog.h"
#include "app/Stroke.h"
#include "drawing/DrawController.h"
#include "editor/EditorScreen.h"
#include "editor/LevelStore.h"
#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Executable.h"
#include "engine/platform/Log.h"
#include "engine/render/Window.h"
#include "engine/ui/UiInput.h"
#include "flow/FlowRegistration.h"
#include "flow/GameController.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Pixels of the 1080 x 1920 reference screen per world unit, with the game's camera (half
// height 35.73) centred on the origin.
constexpr float kReferencePixelsPerUnit = 1920.0f / (2 * 35.73f);
// How long a test's win panel shows before the editor comes back.
constexpr double kWinShownSeconds = 2.5;

// Reference-screen points have their origin at the top left with y downwards, so y is flipped:
// (540, 960) becomes (0, 0) and (1080, 0) becomes about (20.1, 35.73).
editor::StrokePoints InWorld(const Stroke& s) {
    editor::StrokePoints out;
    for (engine::Vec2 p : s.points)
        out.push_back(s.space == Stroke::Space::World
                          ? p
                          : engine::Vec2{(p.x - 540.0f) / kReferencePixelsPerUnit,
                                         (960.0f - p.y) / kReferencePixelsPerUnit});
    return out;
}

}  // namespace

bool LoadEditorStart(const EditFlags& edit, const std::optional<fs::path>& dataDir,
                     EditorStart& out, std::string* why) {
    // A name no stored level has (the data dir is looked at only once the rest is good).
    auto fresh = [&](const std::string& base) {
        return editor::LevelStore(engine::DataDir::Resolve(dataDir)).FreeName(base);
    };
    if (!edit.name.empty()) {
        // Edited again under its own name: Save writes over it.
        auto level = editor::LevelStore(engine::DataDir::Resolve(dataDir)).Load(edit.name, why);
        if (!level) return false;
        out = {level->doc, level->name};
        return true;
    }
    if (!edit.file.empty()) {
        auto text = editor::ReadLevelFile(edit.file, why);
        if (!text) {
            *why = edit.file + ": " + *why;
            return false;
        }
        editor::StoredLevel level;
        if (!editor::LevelStore::Unpack(*text, level, why)) {
            *why = fs::path(edit.file).filename().string() + ": " + *why;
            return false;
        }
        out = {level.doc, fresh(level.name)};
        return true;
    }
    if (edit.level > 0) {
        std::vector<LevelEntry> levels = ReadLevelCatalog(why);
        if (levels.empty()) return false;
        if (edit.level > static_cast<int>(levels.size())) {
            *why = "there is no level " + std::to_string(edit.level) + " (levels 1 to " +
                   std::to_string(levels.size()) + ")";
            return false;
        }
        const LevelEntry& entry = levels[static_cast<size_t>(edit.level - 1)];
        auto text = engine::Resources::ReadText(entry.file);
        std::optional<json> parsed = text ? engine::TryParseJson(*text, why) : std::nullopt;
        if (!parsed) {
            if (!text) *why = entry.file + ": no such content file";
            return false;
        }
        try {
            out.doc = editor::LevelDocument::FromTemplate(*parsed);
        } catch (const engine::ContentError& e) {
            *why = entry.file + ": " + e.what();
            return false;
        }
        // The copy carries its texts, which the shipped level finds by its number.
        editor::LevelSettings s = out.doc.settings();
        s.question = entry.question;
        s.win = entry.win;
        out.doc.root()["components"] = out.doc.ComponentsWith(s);
        for (int k = 0; k < 2; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "solutions/%03d%s.json", edit.level, k ? "-b" : "");
            Stroke stroke;
            std::string ignored;
            if (LoadContentStroke(name, stroke, &ignored))
                out.doc.solutions.push_back(InWorld(stroke));
        }
        out.name = fresh("Level_" + std::to_string(edit.level) + "_copy");
        return true;
    }
    out = {editor::LevelDocument(), fresh("MyLevel")};
    return true;
}

std::unique_ptr<GameSession> OpenTestSession(SessionOptions options,
                                             const editor::LevelDocument& doc,
                                             const std::string& name, const fs::path& scratch,
                                             std::string* why) {
    RegisterGameTypes();
    options.ads = false;  // an author's test: no banner over the level, no interstitial
    options.keepEvents = false;
    options.editorTest = true;
    options.levelNames = {name};
    options.levelIds = {editor::LevelStore::Fingerprint(doc)};
    try {
        options.levels = {engine::Templates::Parse("levels/test.json", doc.ToTemplate().dump())};
    } catch (const engine::ContentError& e) {
        *why = e.what();
        return nullptr;
    }
    // The hint picture, drawn as a stored level's is; a level not yet given a line has none.
    std::string noHint;
    if (std::string png = OwnHintPicture(doc, &noHint); !png.empty()) {
        editor::LevelStore store = editor::LevelStore::AtFolder(scratch);
        if (store.SaveHintPicture(name, doc, png, &noHint))
            options.levelHints = {store.HintPicture(name, doc)};
    }
    if (!noHint.empty()) engine::Log::Info("test: no hint: " + noHint);
    auto game = std::make_unique<GameSession>(options);
    if (!game->ok()) {
        *why = game->error();
        return nullptr;
    }
    if (!game->EnterLevel(1, why)) return nullptr;
    return game;
}

void TestInWindow(engine::Window& window, const CommonFlags& flags,
                  const editor::LevelDocument& doc, const std::string& name) {
    SessionOptions options;
    options.contentDir = flags.contentDir;
    options.offline = flags.offline;
    options.seed = flags.seed;
    options.interactive = true;
    options.screenWidth = window.pixelWidth();
    options.screenHeight = window.pixelHeight();
    std::string why;
    std::optional<editor::LevelStore> scratch = editor::LevelStore::Scratch(&why);
    if (!scratch) return engine::Log::Error("test: " + why);
    struct Gone {  // the scratch folder goes with the test
        fs::path folder;
        ~Gone() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } gone{scratch->folder()};
    std::unique_ptr<GameSession> opened = OpenTestSession(options, doc, name, gone.folder, &why);
    if (!opened) return engine::Log::Error("test: " + why);
    GameSession& game = *opened;
    // Back to the editor by the level's Home button, Escape (once no popup is open), or a while
    // after a win (a loss resets the level for another try, as in the game); R restarts it.
    std::optional<double> wonAt;
    while (!window.quitRequested()) {
        window.Step(game.scene());
        if (game.Find("HomePanel")) return;
        if (HandleDesktopKeys(game) || game.Find("HomePanel")) return;
        double now = game.scene().time().unscaledTime;
        for (const AttemptRecord& r : GameController::Instance()->attempts().records())
            if (r.result == AttemptResult::Won && !wonAt) wonAt = now;
        if (wonAt && now - *wonAt > kWinShownSeconds) return;
    }
}

editor::Proof ProveInChild(const CommonFlags& flags, const editor::LevelDocument& doc,
                           const std::string& name) {
    editor::Proof proof;
    auto fail = [&](const std::string& why) {
        proof.tests = {{"the checker runs", false, why}};
        return proof;
    };
    std::error_code ec;
    std::string why;
    std::optional<editor::LevelStore> scratch = editor::LevelStore::Scratch(&why);
    if (!scratch) return fail(why);
    fs::path dir = scratch->folder();
    if (!scratch->Save(name, doc, false, &why)) {
        fs::remove_all(dir, ec);
        proof.tests = {{"the level loads", false, why}};
        return proof;
    }
    fs::path exe = engine::Executable::Path("inkguard");
    std::vector<std::string> args = {exe.string(),
                                     "check",
                                     "--dir",
                                     dir.string(),
                                     "--json",
                                     "--seed",
                                     std::to_string(flags.seed)};
    if (!engine::Resources::contentDir().empty()) {
        args.push_back("--content");
        args.push_back(engine::Resources::contentDir().string());
    }
    int fds[2];
    if (exe.empty() || ::pipe(fds) != 0) return fail("the checker cannot be started");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    if (pid > 0) {
        char buf[4096];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<size_t>(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(fds[0]);
    fs::remove_all(dir, ec);
    if (pid < 0) return fail("the checker cannot be started");
    json result = json::parse(out, nullptr, false);
    if (!result.is_object() || !result["levels"].is_array() || result["levels"].empty())
        return fail("the checker gave no answer");
    for (const json& t : result["levels"][0]["tests"])
        proof.tests.push_back({t.value("test", ""), t.value("ok", false), t.value("detail", "")});
    return proof;
}

std::optional<editor::StrokePoints> DrawnLine(const CommonFlags& flags,
                                              const editor::LevelDocument& doc,
                                              const editor::StrokePoints& samples,
                                              std::string* why) {
    RegisterGameTypes();
    SessionOptions options = CheckOptions(flags);
    try {
        options.levels = {engine::Templates::Parse("levels/line.json", doc.ToTemplate().dump())};
    } catch (const engine::ContentError& e) {
        *why = e.what();
        return std::nullopt;
    }
    std::unique_ptr<GameSession> game = GameSession::OpenLevel(options, 1, why);
    if (!game) return std::nullopt;
    // The finger held down at the last point: the line as it is drawn, before the level starts.
    PlayStroke(*game, Stroke{Stroke::Space::World, samples}, false);
    return DrawController::Instance()->points();
}

EditorSession::EditorSession(engine::Window& window, const CommonFlags& flags, EditorStart start)
    : window_(window), flags_(flags), scene_(std::make_unique<engine::Scene>()) {
    engine::UiRouter::Install(*scene_);
    scene_->input().targetFrameRate = engine::kFrameRate;
    screen_ = scene_->CreateObject("Editor")->AddComponent<editor::EditorScreen>();
    screen_->dataDir = engine::DataDir::Resolve(flags.dataDir);
    screen_->hooks.test = [this](const editor::LevelDocument& doc, const std::string& name) {
        test_ = doc;
        testName_ = name;
    };
    screen_->hooks.hintPicture = [](const editor::LevelDocument& doc, std::string* why) {
        return OwnHintPicture(doc, why);
    };
    screen_->hooks.prove = [this](const editor::LevelDocument& doc, const std::string& name) {
        return ProveInChild(flags_, doc, name);
    };
    screen_->hooks.home = [this] { home_ = true; };
    screen_->hooks.drawLine = [this](const editor::LevelDocument& doc,
                                     const editor::StrokePoints& samples, std::string* why) {
        return DrawnLine(flags_, doc, samples, why);
    };
    screen_->Open(std::move(start.doc), start.name);
}

EditorSession::~EditorSession() = default;

bool EditorSession::Step() {
    if (done_) return false;
    window_.Step(*scene_);
    if (test_) {
        // Played after the editor's frame, in a session of its own.
        editor::LevelDocument doc = *test_;
        test_.reset();
        TestInWindow(window_, flags_, doc, testName_);
    }
    if (window_.quitRequested()) {
        window_.CancelQuit();
        // A stop signal still stands: the window goes at once. A close request goes only once
        // nothing unsaved is lost unasked.
        const bool stopped = window_.quitRequested();
        if (!stopped && !screen_->MayClose()) return true;
        // A draft the disk cannot take is said first too: the level is not lost unasked.
        if (!screen_->KeepDraft() && !stopped) return true;
        window_.RequestQuit();
        done_ = true;
        return false;
    }
    done_ = home_;
    return !done_;
}

bool RunEditor(engine::Window& window, const CommonFlags& flags, EditorStart start) {
    EditorSession session(window, flags, std::move(start));
    while (session.Step()) {
    }
    return session.leftForHome();
}
