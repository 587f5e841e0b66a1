#include "app/Stroke.h"

#include <cstdio>
#include <fstream>
#include <optional>

#include "app/GameSession.h"
#include "engine/content/Resources.h"
#include "engine/core/FrameRate.h"

bool ParseStroke(const nlohmann::json& j, Stroke& out, std::string* why) {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    if (!j.is_object()) return fail("a stroke is an object {\"space\", \"points\"}");
    std::string space = j.value("space", std::string("world"));
    if (space == "world")
        out.space = Stroke::Space::World;
    else if (space == "screen")
        out.space = Stroke::Space::Reference;
    else
        return fail("stroke space must be \"world\" or \"screen\", got \"" + space + "\"");
    auto pts = j.find("points");
    if (pts == j.end() || !pts->is_array() || pts->empty())
        return fail("a stroke needs a non-empty \"points\" array");
    out.points.clear();
    for (auto& p : *pts) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            return fail("each stroke point is [x, y]");
        out.points.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return true;
}

namespace {
bool ParseStrokeText(const std::string& name, const std::optional<std::string>& text, Stroke& out,
                     std::string* why);
}

bool LoadContentStroke(const std::string& name, Stroke& out, std::string* why) {
    return ParseStrokeText(name, engine::Resources::ReadText(name), out, why);
}

bool LoadSolution(int levelNumber, Stroke& out, std::string* why) {
    char name[64];
    std::snprintf(name, sizeof name, "solutions/%03d.json", levelNumber);
    return LoadContentStroke(name, out, why);
}

bool LoadStrokeFile(const std::string& path, Stroke& out, std::string* why) {
    std::ifstream in(path);
    std::optional<std::string> text;
    if (in) text = std::string((std::istreambuf_iterator<char>(in)), {});
    return ParseStrokeText(path, text, out, why);
}

namespace {
bool ParseStrokeText(const std::string& name, const std::optional<std::string>& text, Stroke& out,
                     std::string* why) {
    if (!text) {
        if (why) *why = std::string(name) + ": no such content file";
        return false;
    }
    try {
        auto j = nlohmann::json::parse(*text);
        if (!ParseStroke(j, out, why)) {
            if (why) *why = std::string(name) + ": " + *why;
            return false;
        }
    } catch (const nlohmann::json::exception& e) {
        if (why) *why = std::string(name) + ": " + e.what();
        return false;
    }
    return true;
}
}  // namespace

int PlayStroke(GameSession& session, const Stroke& stroke, bool release) {
    auto put = [&](bool down, engine::Vec2 p) {
        if (stroke.space == Stroke::Space::World)
            session.PointerWorld(down, p);
        else
            session.PointerReference(down, p);
    };
    // The marker moves and records a point only on physics steps (50 a second against 60
    // frames), so each sample is given to exactly one step: the frames in between hold the
    // previous one. The line is then the same whichever frame the stroke starts on.
    constexpr int kMostFramesWithoutStep = 8;  // a paused game never steps: give up waiting
    int frames = 0;
    auto present = [&](bool down, engine::Vec2 p) {
        for (int held = 0;
             held < kMostFramesWithoutStep && !session.scene().FixedStepDue(engine::kFrameTime);
             ++held) {
            session.Frame();
            ++frames;
        }
        put(down, p);
        session.Frame();
        ++frames;
    };
    for (auto& p : stroke.points) present(true, p);
    if (release) present(false, stroke.points.back());
    return frames;
}
