#pragma once
// Hint pictures: the level with its first solution being drawn (the finger still down), without
// the screen's buttons and texts. The shipped levels' are made at build time (`inkguard hints`);
// a level of one's own gets its picture when it is stored proven.
#include <memory>
#include <string>

#include "app/Stroke.h"

class GameSession;
namespace editor {
class LevelDocument;
class LevelStore;
}  // namespace editor
namespace engine {
class Offscreen;
}

/// The size every hint picture is drawn at.
constexpr int kHintWidth = 540, kHintHeight = 960;

/// The hint picture of the level open in `session`, waiting for its line: `stroke` is drawn
/// and the picture taken before the finger lifts. Null (logged) when no picture can be made.
std::unique_ptr<engine::Offscreen> DrawHint(GameSession& session, const Stroke& stroke, int width,
                                            int height);

/// The hint picture of a level of one's own, drawn in a session of its own as the shipped ones
/// are: the bytes of a PNG file, or empty with the reason (the level has no solution line, it
/// does not open).
std::string OwnHintPicture(const editor::LevelDocument& doc, std::string* why);

/// Draws the hint picture of a level stored proven and stores it beside the level (whole, as
/// the level is written). False with the reason; the level itself is as it was saved.
bool StoreOwnHintPicture(const editor::LevelStore& store, const std::string& name,
                         const editor::LevelDocument& doc, std::string* why);
