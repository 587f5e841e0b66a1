#include "app/LevelProof.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/Attempt.h"
#include "app/Fairness.h"
#include "engine/content/Template.h"
#include "flow/FlowRegistration.h"

using nlohmann::json;

namespace {

std::string Text(const json& v) { return v.is_string() ? v.get<std::string>() : "-"; }

// A trial's result as the author reads it.
std::string Said(const json& result) {
    std::string r = Text(result);
    if (r == "win") return "won";
    if (r == "lose") return "lost";
    if (r == "none") return "nothing decided";
    if (r == "offscreen") return "won with a hero off the screen";
    return r;
}

std::string Format(const char* format, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// One line per test, read from the checker's row for the level.
Proof LinesOf(const json& row, const ProofSubject& subject) {
    Proof proof;
    auto add = [&](std::string name, bool ok, std::string detail) {
        proof.tests.push_back({std::move(name), ok, std::move(detail)});
    };
    for (int s = 0; s < Fairness::kSolutions; ++s) {
        const json& sol = row["solutions"][static_cast<size_t>(s)];
        std::string n = "solution " + std::to_string(s + 1);
        std::string missing;
        if (!subject.Solution(s, &missing)) {
            add(n + " wins", false, missing);
            continue;
        }
        std::string result = Text(sol["result"]);
        std::string how = Said(sol["result"]);
        if (sol.contains("decidedBy") && !Text(sol["decidedBy"]).empty())
            how += " by " + Text(sol["decidedBy"]);
        if (sol.contains("time")) how += Format(" after %.1f s", sol["time"].get<double>());
        add(n + " wins", result == "win", how);
        int wobbled = sol["jitterWins"].get<int>();
        add(n + Format(" wins wobbled (%.0f of %.0f needed)", Fairness::kJitterWinsNeeded,
                       Fairness::kJitterTrials),
            wobbled >= Fairness::kJitterWinsNeeded,
            Format("%.0f of %.0f won", wobbled, Fairness::kJitterTrials));
        int moved = sol["shiftWins"].get<int>();
        add(n + Format(" wins moved %.1f left and right", Fairness::kShift), moved == 2,
            Format("%.0f of 2 won", moved));
    }
    std::string apart =
        Format("the two solutions lie at least %.1f apart", Fairness::kSolutionsApart);
    if (row["apart"].is_number())
        add(apart, row["apart"].get<double>() >= Fairness::kSolutionsApart,
            Format("%.1f apart", row["apart"].get<double>()));
    else
        add(apart, false, "draw both lines");
    auto loses = [](const json& v) { return v.is_string() && v != "win" && v != "error"; };
    add("a tap does not win", loses(row["tap"]), Said(row["tap"]));
    add("a flat stroke in an empty corner does not win", loses(row["corner"]), Said(row["corner"]));
    add("no line does not win", loses(row["noLine"]), Said(row["noLine"]));
    std::string hidden = row.value("notInView", std::string());
    add("everything is on the narrowest screen", hidden.empty(),
        hidden.empty() ? "all in view" : "not in view: " + hidden);
    // The checker's own verdict, so that no fault it finds can pass unseen.
    std::string faults;
    for (const json& f : row["faults"]) faults += (faults.empty() ? "" : "; ") + Text(f);
    add("fair by the checker", row["ok"].get<bool>(), faults.empty() ? "no faults" : faults);
    return proof;
}

}  // namespace

Proof ProveLevel(const CommonFlags& flags, const editor::LevelDocument& doc,
                 const std::string& name, const std::string& file) {
    Proof proof;
    RegisterGameTypes();
    engine::TemplateRef level;
    try {
        level = engine::Templates::Parse(file.empty() ? "levels/" + name + ".json" : file,
                                         doc.ToTemplate().dump());
    } catch (const engine::ContentError& e) {
        proof.tests.push_back({"the level loads", false, e.what()});
        return proof;
    }
    ProofSubject subject;
    subject.level = 1;
    for (int s = 0; s < Fairness::kSolutions; ++s) {
        std::string n = "solution " + std::to_string(s + 1);
        subject.names.push_back(n);
        Stroke stroke;
        bool drawn = static_cast<size_t>(s) < doc.solutions.size() &&
                     doc.solutions[static_cast<size_t>(s)].size() >= 2;
        if (drawn) stroke.points = doc.solutions[static_cast<size_t>(s)];
        subject.solutions.push_back(stroke);
        subject.errors.push_back(drawn ? "" : n + " is not drawn");
    }
    SessionOptions options = CheckOptions(flags);
    options.levels = {level};
    int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return LinesOf(ProveSubject(options, subject, flags.seed, workers), subject);
}
