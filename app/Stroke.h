#pragma once
// Strokes for scripts and solutions: one pointer sample per physics step.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

class GameSession;
namespace engine {
class FieldContext;
}

/// The largest coordinate a stroke point may have, in world units or reference pixels: far off
/// any screen, and small enough that the marker's chase stays finite.
constexpr double kMaxStrokeCoordinate = 100000;

struct Stroke {
    enum class Space { World, Reference };
    Space space = Space::World;
    std::vector<engine::Vec2> points;
};

/// Reads {"space": "world"|"screen", "points": [[x, y], ...]} found at `ctx`'s file and path.
/// Throws engine::ContentError ("<file>: at <path>/points/3: expected ...") on a fault.
void ReadStroke(const nlohmann::json& j, Stroke& out, engine::FieldContext& ctx);
/// The same for a stroke on its own; false with the message ("stroke: at /points/3: ...").
bool ParseStroke(const nlohmann::json& j, Stroke& out, std::string* why);
/// Loads a stroke file of the content directory, e.g. "solutions/001.json".
bool LoadContentStroke(const std::string& name, Stroke& out, std::string* why);
/// Loads content/solutions/NNN.json for a level number (1 for the first level).
bool LoadSolution(int levelNumber, Stroke& out, std::string* why);
/// Loads a stroke file in the same format from anywhere.
bool LoadStrokeFile(const std::string& path, Stroke& out, std::string* why);
/// Presses at the first point, moves to the next point on each physics step and releases on the
/// step after the last; frames between two steps hold the pointer. Returns the frames it took.
/// Without release the pointer stays down at the last point.
int PlayStroke(GameSession& session, const Stroke& stroke, bool release = true);
