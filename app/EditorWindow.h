#pragma once
// The level editor in the window: what `inkguard edit` opens, the editor's own scene, its Test
// (the level played by a game session as the game plays it) and its Prove (the checker, run in
// a child process).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "editor/LevelDocument.h"
#include "editor/Proof.h"

namespace engine {
class Scene;
class Window;
}  // namespace engine
namespace editor {
class EditorScreen;
}

/// A level to open in the editor, and the name it saves under.
struct EditorStart {
    editor::LevelDocument doc;
    std::string name;
};

/// What `inkguard edit` opens: a stored level of one's own to go on with (under its name), a
/// copy of shipped level `level` (with its solutions and texts), a file written by `export`, or
/// (none of them) an empty sheet under a name not yet stored. False with the one-line message.
bool LoadEditorStart(const EditFlags& edit, const std::optional<std::filesystem::path>& dataDir,
                     EditorStart& out, std::string* why);

/// The editor in the window, a frame at a time: its scene, its Test and its Prove.
class EditorSession {
public:
    EditorSession(engine::Window& window, const CommonFlags& flags, EditorStart start);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    /// One frame (and a Test asked for in it). False once the editor is done: its Home, or a
    /// request to quit that stands. A close request with something unsaved is first answered
    /// with the question, as Home is; when the window then really goes (closed again, or a stop
    /// signal), the level is kept as a draft. A draft the disk cannot take keeps a closed
    /// window open, saying why, until it is closed once more.
    bool Step();
    /// Whether the editor was left by its Home button (else by quitting).
    bool leftForHome() const { return home_; }
    editor::EditorScreen& screen() { return *screen_; }
    engine::Scene& scene() { return *scene_; }

private:
    engine::Window& window_;
    CommonFlags flags_;
    std::unique_ptr<engine::Scene> scene_;
    editor::EditorScreen* screen_ = nullptr;
    std::optional<editor::LevelDocument> test_;
    std::string testName_;
    bool home_ = false;
    bool done_ = false;
};

/// Runs the editor in the window until its Home (true) or a quit request (false).
bool RunEditor(engine::Window& window, const CommonFlags& flags, EditorStart start);

/// Plays the level in the window in a game session of its own, as the game plays a level, until
/// the player goes home from it, presses Escape or quits. Nothing of it is kept.
void TestInWindow(engine::Window& window, const CommonFlags& flags,
                  const editor::LevelDocument& doc, const std::string& name);

/// The game session Test plays, open on the level and waiting for the line: the level alone,
/// under its name, with no ads; its hint picture (drawn into `scratch`, a folder the caller
/// removes afterwards) shows at no cost, Skip ends the test, and no keys are offered. Null with
/// the reason. `options` carries the window's settings (size, content, seed).
std::unique_ptr<GameSession> OpenTestSession(SessionOptions options,
                                             const editor::LevelDocument& doc,
                                             const std::string& name,
                                             const std::filesystem::path& scratch,
                                             std::string* why);

/// The line a player draws in the level with the pointer at `samples` (world units, one a
/// physics step), as the game draws it, by the game's own drawing in a quiet session of its own:
/// the drawing's points, as far apart as it keeps them, ending where it stopped (at the edge of
/// a no-draw area). Null, with the reason, when the level does not load.
std::optional<editor::StrokePoints> DrawnLine(const CommonFlags& flags,
                                              const editor::LevelDocument& doc,
                                              const editor::StrokePoints& samples,
                                              std::string* why);

/// "Prove" as `inkguard check --dir` gives it, run in a child process (the window's own
/// process keeps its audio and window threads out of the checker's worker processes).
editor::Proof ProveInChild(const CommonFlags& flags, const editor::LevelDocument& doc,
                           const std::string& name);
