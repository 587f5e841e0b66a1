#include "app/LevelProof.h"

#include <cstdio>

#include "app/Attempt.h"
#include "app/Stroke.h"
#include "engine/content/Template.h"
#include "flow/FlowRegistration.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"

namespace {

std::string Describe(const Outcome& o) {
    if (!o.error.empty()) return "error: " + o.error;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%s%s after %.1f s", o.result.c_str(),
                  o.decidedBy.empty() ? "" : " by ", o.decidedBy.c_str(), o.time);
    return buf;
}

// One attempt: the stroke drawn (none when empty), then played until decided.
Outcome Attempt(const CommonFlags& flags, const engine::TemplateRef& level,
                const editor::StrokePoints& stroke) {
    Outcome out;
    SessionOptions options = CheckOptions(flags);
    options.levels = {level};
    std::string why;
    auto s = GameSession::OpenLevel(options, 1, &why);
    if (!s) {
        out.error = why;
        return out;
    }
    int maxTime = LevelManager::Instance()->curLevel()->maxTimeCount;
    int frames = 0;
    if (!stroke.empty()) {
        Stroke line;
        line.points = stroke;
        frames = PlayStroke(*s, line);
    }
    return RunUntilDecided(*s, maxTime + (stroke.empty() ? 2.0 : 6.0), frames);
}

}  // namespace

bool Proof::ok() const {
    if (tests.empty()) return false;
    for (auto& t : tests)
        if (!t.ok) return false;
    return true;
}

std::string Proof::Summary() const {
    for (auto& t : tests)
        if (!t.ok) return t.name + ": " + t.detail;
    return tests.empty() ? "nothing was tested" : "proven";
}

Proof ProveLevel(const CommonFlags& flags, const editor::LevelDocument& doc,
                 const std::string& name) {
    Proof proof;
    RegisterGameTypes();
    engine::TemplateRef level;
    try {
        level = engine::Templates::Parse("levels/" + name + ".json", doc.ToTemplate().dump());
    } catch (const engine::ContentError& e) {
        proof.tests.push_back({"the level loads", false, e.what()});
        return proof;
    }
    if (doc.solutions.empty()) {
        proof.tests.push_back({"a solution is drawn", false, "draw the solution line first"});
        return proof;
    }
    for (size_t i = 0; i < doc.solutions.size(); ++i) {
        std::string n = std::to_string(i + 1);
        Outcome o = Attempt(flags, level, doc.solutions[i]);
        proof.tests.push_back(
            {"solution " + n + " wins", o.error.empty() && o.result == "win", Describe(o)});
        // A player's hand is never exact: the same line a little off must win too.
        editor::StrokePoints jittered = doc.solutions[i];
        for (auto& p : jittered) p = p + engine::Vec2{0.2f, 0.2f};
        o = Attempt(flags, level, jittered);
        proof.tests.push_back({"solution " + n + ", drawn a little off, wins",
                               o.error.empty() && o.result == "win", Describe(o)});
    }
    Outcome idle = Attempt(flags, level, {});
    proof.tests.push_back(
        {"no line does not win", idle.error.empty() && idle.result != "win", Describe(idle)});
    editor::StrokePoints careless;
    for (int k = 0; k <= 8; ++k) careless.push_back({-18.0f + 0.5f * k, -32.0f});
    Outcome c = Attempt(flags, level, careless);
    proof.tests.push_back(
        {"a careless line does not win", c.error.empty() && c.result != "win", Describe(c)});
    return proof;
}
