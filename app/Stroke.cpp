/*
 * Turns stroke JSON into checked points and plays them into a session as pointer input. Text from
 * the content directory or from a plain path goes through ParseStrokeText to ReadStroke, which
 * throws engine::ContentError on a fault; the functions returning bool catch it and pass its
 * message on through why. A stroke read this way has at least one point, and PlayStroke relies on
 * that when it releases at the last one.
 */
#include "app/Stroke.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "app/GameSession.h"
#include "engine/content/ContentJson.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/Resources.h"
#include "engine/core/FrameRate.h"

// A fault found midway leaves out partly written, with the new space and the points before the bad
// one, so out is meaningful only when this returns normally.
void ReadStroke(const nlohmann::json& j, Stroke& out, engine::FieldContext& ctx) {
    if (!j.is_object()) ctx.Fail("a stroke {\"space\", \"points\"}", j);
    for (auto& [key, value] : j.items())
        if (key != "space" && key != "points")
            ctx.Fail("a stroke with only \"space\" and \"points\"", j);
    out.space = Stroke::Space::World;
    if (auto space = j.find("space"); space != j.end()) {
        ctx.Enter("space");
        if (*space == "world")
            out.space = Stroke::Space::World;
        else if (*space == "screen")
            out.space = Stroke::Space::Reference;
        else
            ctx.Fail("\"world\" or \"screen\"", *space);
        ctx.Leave();
    }
    auto pts = j.find("points");
    if (pts == j.end() || !pts->is_array() || pts->empty())
        ctx.Fail("a stroke with a non-empty \"points\" array", j);
    out.points.clear();
    out.points.reserve(pts->size());
    ctx.Enter("points");
    for (size_t i = 0; i < pts->size(); ++i) {
        const auto& p = (*pts)[i];
        double x = 0, y = 0;
        // The type tests come first, so get is called only on numbers, and the negated comparisons
        // refuse NaN as well. [0, 100000] passes, [0, 100001] does not.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
            !(std::fabs(x = p[0].get<double>()) <= kMaxStrokeCoordinate) ||
            !(std::fabs(y = p[1].get<double>()) <= kMaxStrokeCoordinate)) {
            // The index enters the path only on a fault, so good points build no string; a bad
            // fourth point is reported at /points/3.
            ctx.Enter(std::to_string(i));
            ctx.Fail("[x, y] with each number from -100000 to 100000", p);
        }
        out.points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    ctx.Leave();
}

bool ParseStroke(const nlohmann::json& j, Stroke& out, std::string* why) {
    try {
        engine::FieldContext ctx("stroke", nullptr);
        ReadStroke(j, out, ctx);
    } catch (const engine::ContentError& e) {
        if (why) *why = e.what();
        return false;
    }
    return true;
}

namespace {
bool ParseStrokeText(const std::string& name, const std::optional<std::string>& text, Stroke& out,
                     std::string* why) {
    if (!text) {
        if (why) *why = name + ": no such content file";
        return false;
    }
    try {
        engine::FieldContext ctx(name, nullptr);
        ReadStroke(engine::ParseJsonFile(name, *text), out, ctx);
    } catch (const engine::ContentError& e) {
        if (why) *why = e.what();
        return false;
    }
    return true;
}
}  // namespace

bool LoadContentStroke(const std::string& name, Stroke& out, std::string* why) {
    return ParseStrokeText(name, engine::Resources::ReadText(name), out, why);
}

bool LoadSolution(int levelNumber, Stroke& out, std::string* why) {
    char name[64];
    // Pads to three digits but never cuts: 7 gives solutions/007.json, 1000 gives
    // solutions/1000.json.
    std::snprintf(name, sizeof name, "solutions/%03d.json", levelNumber);
    return LoadContentStroke(name, out, why);
}

bool LoadStrokeFile(const std::string& path, Stroke& out, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    std::optional<std::string> text;
    // A file that cannot be opened leaves text without a value, which ParseStrokeText reports as
    // missing; an empty file that opens still goes to the JSON parser.
    if (in) text = std::string((std::istreambuf_iterator<char>(in)), {});
    return ParseStrokeText(path, text, out, why);
}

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
    // Holds frames until the next one will step, then sets the pointer just before it. Five steps
    // fall in six frames, so 10 points and a release, 11 samples, take about 13 frames.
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
