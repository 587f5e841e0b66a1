#pragma once
// One run of the whole game: platform services set up, every type registered, the scene built
// from content/scene.json. The window, the script runner, the level checker and the picture
// tools all drive a session through Frame().
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameRate.h"
#include "engine/core/Scene.h"
#include "engine/platform/Prefs.h"

namespace engine {
struct Template;
class EventLog;
class LocalAdNetwork;
class LocalAppServices;
class LocalRemoteConfig;
class TaskPool;
}  // namespace engine

/// What a session that plays one trial of a proof may spend: once the thread that runs its frames
/// has used more than `cpuSeconds` of processor time since the session began, or the process's
/// resident memory has grown by more than `memoryBytes` since then, its frames stop running and
/// overBudget() says which. Zero: no limit.
struct PlayBudget {
    double cpuSeconds = 0;
    size_t memoryBytes = 0;
    /// The measures, for tests: the thread's processor seconds and the process's resident bytes.
    /// Empty: the system's.
    std::function<double()> cpuClock;
    std::function<size_t()> residentBytes;
};

struct SessionOptions {
    std::filesystem::path contentDir;              // empty: the dir found at start
    bool persist = false;                          // false: in-memory store, no files
    std::optional<std::filesystem::path> dataDir;  // with persist: where (default: XDG data dir)
    bool offline = false;
    uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool quietLog = false;
    /// The window: the remote configuration's server takes its time (settings.json). Headless
    /// sessions get their answers at once and wait for the services' workers after each frame,
    /// so that runs repeat exactly, log lines included.
    bool interactive = false;
    /// False for pictures of a level: the game runs without an ad network, so no banner covers
    /// the picture or moves its view.
    bool ads = true;
    /// Events kept in memory for events() (reports, tests). The window keeps none: its events
    /// are in events.jsonl, and a long session must not grow with them.
    bool keepEvents = true;
    /// When not empty, these levels are played in place of the shipped ones (levels of one's
    /// own: the editor's Test and Prove).
    std::vector<std::shared_ptr<const engine::Template>> levels;
    /// With `levels`: each one's name, id and hint picture (a PNG file; empty: none), as My
    /// levels has them. Missing entries are empty.
    std::vector<std::string> levelNames, levelIds;
    std::vector<std::filesystem::path> levelHints;
    /// The editor's Test: a hint is shown at no cost, Skip ends the test, no keys are offered.
    bool editorTest = false;
    /// The checker's and Prove's sessions play within a budget; others have none.
    PlayBudget budget;
};

class GameSession {
public:
    explicit GameSession(const SessionOptions& options);
    ~GameSession();
    /// A session with level `number` (1 for the first) open and waiting for the line, reached
    /// as a player reaches it: stored as the current (and unlocked) level, the first frame run,
    /// Play pressed, the spawn waited for. Null, with the reason in `why`, when the scene cannot
    /// be built or there is no such level.
    static std::unique_ptr<GameSession> OpenLevel(const SessionOptions& options, int number,
                                                  std::string* why);
    /// The same on a session whose first frame has not run yet; false with the reason.
    bool EnterLevel(int number, std::string* why);
    /// Leaves the open level for the home screen, as its Home button does, and opens level
    /// `number` again as OpenLevel does: the same session, with the level built afresh. False,
    /// with the reason in `why`, when that fails.
    bool ReopenLevel(int number, std::string* why);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Empty, or why frames no longer run: the budget of SessionOptions was spent ("a trial used
    /// more than 10 s of processor time").
    const std::string& overBudget() const { return overBudget_; }

    /// False when the scene could not be built; error() says why.
    bool ok() const { return root_ != nullptr; }
    const std::string& error() const { return error_; }

    engine::Scene& scene() { return *scene_; }
    engine::Prefs& prefs() { return *prefs_; }
    /// The local stand-ins for the phone's services, current while the session lives.
    engine::EventLog& events() { return *events_; }
    engine::LocalAdNetwork& adNetwork() { return *adNetwork_; }
    engine::LocalRemoteConfig& remoteConfig() { return *remoteConfig_; }
    engine::LocalAppServices& appServices() { return *appServices_; }
    /// Worker threads of the services' tasks (the remote configuration's fetch).
    engine::TaskPool& tasks() { return *tasks_; }
    /// One frame of `dt` seconds (tools and tests: one frame time), then, headless, the
    /// services' workers finish.
    void Frame(double dt = engine::kFrameTime);
    void RunSeconds(double seconds, double dt = engine::kFrameTime);

    /// The active object with this name, searched breadth-first under the scene's roots.
    engine::SceneObject* Find(const std::string& name) const;
    /// Clicks the button on the named object; false with a reason when it is not clickable.
    bool PressButton(const std::string& objectName, std::string* why);
    /// Puts the primary pointer at a world point, converted through the main camera. It stays
    /// on that point of the level, not of the screen, until the next pointer call: each frame
    /// places it again through the camera as that frame has it, after the work posted for the
    /// frame, so a view that moves (the banner's arrival) does not move it.
    void PointerWorld(bool down, engine::Vec2 world);
    /// Puts the primary pointer at a point of the 1080 x 1920 reference screen (origin top-left).
    void PointerReference(bool down, engine::Vec2 reference);

private:
    std::unique_ptr<engine::Prefs> prefs_;
    std::unique_ptr<engine::TaskPool> tasks_;
    std::unique_ptr<engine::EventLog> events_;
    std::unique_ptr<engine::LocalRemoteConfig> remoteConfig_;
    std::unique_ptr<engine::LocalAppServices> appServices_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::LocalAdNetwork> adNetwork_;
    engine::SceneObject* root_ = nullptr;
    std::string error_;
    bool interactive_ = false;
    PlayBudget budget_;
    double cpuAtStart_ = 0;
    size_t residentAtStart_ = 0;
    std::chrono::steady_clock::time_point lastBudgetCheck_{};
    std::string overBudget_;
    void CheckBudget();
    struct WorldPointer {
        bool down = false;
        engine::Vec2 at;
    };
    std::optional<WorldPointer> worldPointer_;  // set by PointerWorld, until PointerReference
    void PlaceWorldPointer();
};
