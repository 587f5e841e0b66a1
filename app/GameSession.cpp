#include "app/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <future>
#include <malloc.h>
#include <unistd.h>

#include "app/AdOverlay.h"
#include "editor/LevelStore.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/services/EventLog.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalAppServices.h"
#include "engine/services/LocalRemoteConfig.h"
#include "engine/services/Settings.h"
#include "engine/services/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "flow/FlowRegistration.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "flow/TextDefine.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

size_t ResidentBytes() {
#ifdef __EMSCRIPTEN__
    // No /proc in the browser: the heap's bytes in use stand for the memory taken.
    return static_cast<size_t>(mallinfo().uordblks);
#endif
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(std::max(0L, resident)) *
           static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Work done beside the start-up: on its own thread, or where there are no threads (the browser
// build) when its result is first needed.
#ifdef __EMSCRIPTEN__
constexpr std::launch kBeside = std::launch::deferred;
#else
constexpr std::launch kBeside = std::launch::async;
#endif

// How often the budget is looked at: ten times a second of the machine's time, so that
// measuring costs nothing beside a frame, and a level whose every frame is slow is stopped soon.
constexpr std::chrono::milliseconds kBudgetCheckEvery{100};

// Falls back to no delay when the setting is absent or unusable, and logs only the unusable case.
// A value of 1.5 gives 1500 milliseconds.
std::chrono::milliseconds FetchLatency() {
    const auto& settings = engine::Settings::Get();
    auto rc = settings.find("remoteConfig");
    if (rc == settings.end() || !rc->is_object()) return {};
    auto v = rc->find("fetchSeconds");
    if (v == rc->end()) return {};
    if (!v->is_number() || !(v->get<double>() >= 0 && v->get<double>() <= 60)) {
        engine::Log::Error(
            "settings.json: /remoteConfig/fetchSeconds: expected a number from 0 to 60");
        return {};
    }
    return std::chrono::milliseconds(static_cast<int64_t>(v->get<double>() * 1000));
}

// A hint picture of a level of one's own; none (and a log line when one is there but cannot be
// shown) otherwise.
engine::Sprite OwnHint(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
        return nullptr;
    std::string why;
    engine::Sprite hint = engine::Sprites::FromFile(file, &why);
    if (!hint) engine::Log::Info("levels: " + why + "; no hint is offered");
    return hint;
}

// "My levels": the proven levels of the data dir's levels/, each with its hint picture when it
// has one. One that no longer loads is left out (the store already checks each against the
// content).
void LoadOwnLevels(const std::filesystem::path& dataDir) {
    LevelManager* lm = LevelManager::Instance();
    const editor::LevelStore store(dataDir);
    for (const editor::StoredLevel& level : store.Proven()) {
        try {
            lm->lstOwnLevel.push_back(engine::Templates::Parse("levels/" + level.name + ".json",
                                                               level.doc.ToTemplate().dump()));
            lm->ownLevelIds.push_back(editor::LevelStore::Fingerprint(level.doc));
            lm->ownLevelNames.push_back(level.name);
            lm->ownLevelHints.push_back(OwnHint(store.HintPicture(level.name, level.doc)));
        } catch (const engine::ContentError& e) {
            engine::Log::Error(e.what());
        }
    }
}

// The levels a session plays in place of the shipped ones, described as My levels are.
void UseLevelsOfOwn(const SessionOptions& options) {
    LevelManager* lm = LevelManager::Instance();
    const size_t n = options.levels.size();
    lm->lstLevel = options.levels;
    lm->levelsOfOwn = true;
    lm->underTest = options.editorTest;
    lm->ownLevelNames = options.levelNames;
    lm->ownLevelIds = options.levelIds;
    lm->ownLevelNames.resize(n);
    lm->ownLevelIds.resize(n);
    lm->ownLevelHints.clear();
    for (size_t i = 0; i < n; ++i)
        lm->ownLevelHints.push_back(OwnHint(
            i < options.levelHints.size() ? options.levelHints[i] : std::filesystem::path()));
}

}  // namespace

GameSession::GameSession(const SessionOptions& options) : budget_(options.budget) {
    if (!budget_.cpuClock) budget_.cpuClock = ThreadCpuSeconds;
    if (!budget_.residentBytes) budget_.residentBytes = ResidentBytes;
    if (budget_.cpuSeconds > 0) cpuAtStart_ = budget_.cpuClock();
    if (budget_.memoryBytes > 0) residentAtStart_ = budget_.residentBytes();
    engine::Log::SetQuiet(options.quietLog);
    if (!options.contentDir.empty()) engine::Resources::setContentDir(options.contentDir);
    engine::Settings::Reload();
    std::filesystem::path dir;
    // The store opens (the first time it is made, with a few waits for the disk) while the
    // content loads: nothing reads it before the scene is built.
    std::future<std::unique_ptr<engine::Prefs>> opening;
    if (options.persist) {
        dir = engine::DataDir::Resolve(options.dataDir);
        engine::Log::SetFile(dir / "game.log");
        opening = std::async(kBeside,
                             [file = dir / "prefs.sqlite3"] { return engine::Prefs::Open(file); });
    } else {
        prefs_ = engine::Prefs::InMemory();
    }
    auto opened = [&] {
        if (opening.valid()) prefs_ = opening.get();
        engine::Prefs::SetCurrent(prefs_.get());
    };
    engine::Network::SetForcedOffline(options.offline);
    engine::Random::Default().Seed(options.seed);

    tasks_ = std::make_unique<engine::TaskPool>(2);
    events_ = std::make_unique<engine::EventLog>(dir, options.keepEvents);
    remoteConfig_ = std::make_unique<engine::LocalRemoteConfig>(*tasks_, dir);
    interactive_ = options.interactive;
    if (interactive_) remoteConfig_->SetFetchLatency(FetchLatency());
    appServices_ = std::make_unique<engine::LocalAppServices>(*tasks_);
    engine::Analytics::SetCurrent(events_.get());
    engine::Attribution::SetCurrent(events_.get());
    engine::RemoteConfigService::SetCurrent(remoteConfig_.get());
    engine::AppServices::SetCurrent(appServices_.get());

    RegisterGameTypes();
    scene_ = std::make_unique<engine::Scene>();
    scene_->input().screenWidth = options.screenWidth;
    scene_->input().screenHeight = options.screenHeight;
    adNetwork_ = std::make_unique<engine::LocalAdNetwork>(
        *scene_, engine::AdNetworkConfig::FromSettings(engine::Settings::Get()), options.seed);
    engine::AdNetwork::SetCurrent(options.ads ? adNetwork_.get() : nullptr);
    engine::UiRouter::Install(*scene_);
    try {
        engine::PhysicsSettings::Load().ApplyTo(engine::PhysicsWorld::Of(*scene_));
        TextDefine::Load();
        engine::TemplateRef t = engine::Templates::Load("scene.json");
        opened();
        root_ = engine::Templates::Instantiate(*scene_, t, nullptr);
        if (!root_) error_ = "scene.json could not be built (see the log)";
        if (root_) AdOverlay::Install(*scene_, *adNetwork_);
        if (root_ && !options.levels.empty())
            UseLevelsOfOwn(options);
        else if (root_ && options.persist)
            LoadOwnLevels(dir);
    } catch (const engine::ContentError& e) {
        error_ = e.what();
        engine::Log::Error(error_);
    }
    opened();  // when the content failed before the scene was built
}

// The scene goes first (its behaviours may still log events), then the workers (a fetch still
// waiting for its server ends at once), then the services they used.
GameSession::~GameSession() {
    scene_.reset();
    remoteConfig_->Shutdown();
    tasks_.reset();
    // Each service is taken down only if it is still this session's own, so one installed by
    // someone else in the meantime stays in place.
    if (engine::AdNetwork::Current() == adNetwork_.get()) engine::AdNetwork::SetCurrent(nullptr);
    if (engine::RemoteConfigService::Current() == remoteConfig_.get())
        engine::RemoteConfigService::SetCurrent(nullptr);
    if (engine::AppServices::Current() == appServices_.get())
        engine::AppServices::SetCurrent(nullptr);
    // Current() gives a reference here rather than a pointer, hence the comparison of addresses.
    if (&engine::Analytics::Current() == events_.get()) engine::Analytics::SetCurrent(nullptr);
    if (&engine::Attribution::Current() == events_.get()) engine::Attribution::SetCurrent(nullptr);
    engine::Prefs::SetCurrent(nullptr);
    engine::Log::SetFile({});
}

// On failure the session is destroyed and null is returned. The why pointer must not be null, as
// the message is written without a check.
std::unique_ptr<GameSession> GameSession::OpenLevel(const SessionOptions& options, int number,
                                                    std::string* why) {
    auto session = std::make_unique<GameSession>(options);
    if (!session->ok()) {
        *why = session->error();
        return nullptr;
    }
    if (!session->EnterLevel(number, why)) return nullptr;
    return session;
}

bool GameSession::ReopenLevel(int number, std::string* why) {
    // The stored level first: leaving for the home screen makes the level manager read it.
    prefs().SetInt(PrefKeys::kLevel, number - 1);
    // Goes on in the running scene instead of building a new one, so it needs a state in which
    // HomeButton can be pressed.
    return PressButton("HomeButton", why) && EnterLevel(number, why);
}

bool GameSession::EnterLevel(int number, std::string* why) {
    prefs().SetInt(PrefKeys::kLevel, number - 1);
    if (prefs().GetInt(PrefKeys::kCountLvUnlock, 0) < number - 1)
        prefs().SetInt(PrefKeys::kCountLvUnlock, number - 1);
    Frame();  // every Start runs; the level manager reads the stored level
    int count = LevelManager::Instance()->countLevel();
    if (number < 1 || number > count) {
        *why = "there is no level " + std::to_string(number) + " (levels 1 to " +
               std::to_string(count) + ")";
        return false;
    }
    if (!PressButton("StartButton", why)) return false;
    RunSeconds(0.5);
    if (!overBudget_.empty()) {
        *why = overBudget_;
        return false;
    }
    if (!LevelManager::Instance()->curLevel()) {
        *why = "level " + std::to_string(number) + " did not spawn";
        return false;
    }
    return true;
}

void GameSession::Frame(double dt) {
    if (!overBudget_.empty()) return;
    if (worldPointer_) {
        // The frame would run its posted work first, an ad's load that moves the view among it:
        // the pointer must then be where the level has its point.
        scene_->DrainPosted();
        PlaceWorldPointer();
    }
    scene_->Frame(dt);
    if (!interactive_) tasks_->WaitIdle();
    if (budget_.cpuSeconds > 0 || budget_.memoryBytes > 0) {
        auto now = std::chrono::steady_clock::now();
        if (now - lastBudgetCheck_ >= kBudgetCheckEvery) {
            lastBudgetCheck_ = now;
            CheckBudget();
        }
    }
}

void GameSession::CheckBudget() {
    char text[160] = "";
    if (budget_.cpuSeconds > 0 && budget_.cpuClock() - cpuAtStart_ > budget_.cpuSeconds)
        std::snprintf(text, sizeof text, "a trial used more than %g s of processor time",
                      budget_.cpuSeconds);
    else if (budget_.memoryBytes > 0 &&
             budget_.residentBytes() > residentAtStart_ + budget_.memoryBytes)
        std::snprintf(text, sizeof text, "a trial used more than %zu MiB of memory",
                      budget_.memoryBytes >> 20);
    overBudget_ = text;
}

void GameSession::RunSeconds(double seconds, double dt) {
    // Adding a half rounds to the nearest frame: 0.5 seconds at 1/60 gives 30, even if the
    // division comes out slightly below.
    int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) Frame(dt);
}

// Searches level by level from the roots, so of several objects with one name the one nearest a
// root wins. An inactive object is passed over with all its children, so whatever is found is
// active all the way up.
engine::SceneObject* GameSession::Find(const std::string& name) const {
    std::deque<engine::SceneObject*> queue;
    for (auto& o : scene_->objects())
        if (!o->transform().parent()) queue.push_back(o.get());
    while (!queue.empty()) {
        engine::SceneObject* o = queue.front();
        queue.pop_front();
        if (!o->activeSelf()) continue;
        if (o->name() == name) return o;
        for (auto* c : o->transform().children()) queue.push_back(c);
    }
    return nullptr;
}

bool GameSession::PressButton(const std::string& objectName, std::string* why) {
    engine::SceneObject* o = Find(objectName);
    if (!o || !o->activeInHierarchy()) {
        if (why) *why = "no active object named \"" + objectName + "\"";
        return false;
    }
    auto* button = o->GetComponent<engine::Button>();
    if (!button) {
        if (why) *why = "\"" + objectName + "\" is not a button";
        return false;
    }
    // Refuses a press that a player could not make either, so driving the game from code follows
    // the same rules.
    if (!button->enabled() || !button->interactable) {
        if (why) *why = "button \"" + objectName + "\" is not clickable";
        return false;
    }
    return button->Click();
}

void GameSession::PointerWorld(bool down, engine::Vec2 world) {
    worldPointer_ = WorldPointer{down, world};
    PlaceWorldPointer();
}

void GameSession::PlaceWorldPointer() {
    const engine::Vec2 world = worldPointer_->at;
    engine::Camera* cam = engine::Camera::main();
    engine::Vec3 screen =
        cam ? cam->WorldToScreenPoint({world.x, world.y, 0}) : engine::Vec3{world.x, world.y, 0};
    scene_->input().SetRawPointer(worldPointer_->down, {screen.x, screen.y});
}

void GameSession::PointerReference(bool down, engine::Vec2 reference) {
    worldPointer_.reset();
    auto& in = scene_->input();
    constexpr float w = engine::kReferenceWidth, h = engine::kReferenceHeight;
    float sx = static_cast<float>(in.screenWidth) / w;
    float sy = static_cast<float>(in.screenHeight) / h;
    in.SetRawPointer(down, {reference.x * sx, (h - reference.y) * sy});
}
