/*
 * Puts one level from the editor through the fairness trials and words the outcome as a list of
 * passed and failed tests. ProveLevel parses the document as a template, gathers the drawn
 * solutions into a ProofSubject and hands both to ProveSubject; LinesOf then turns the JSON row
 * that comes back into lines, with the small helpers above it for the wording. LinesOf must get
 * the same subject the trials ran on, since it asks it which solutions can be used. A template
 * that does not parse ends the proof before any trial.
 */
#include "app/LevelProof.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <thread>

#include "app/Attempt.h"
#include "app/Fairness.h"
#include "engine/content/Template.h"
#include "engine/core/Threads.h"
#include "flow/FlowRegistration.h"

using nlohmann::json;

namespace {

// Gives "-" for null or any other value that is not a string, where get would throw. An empty
// string stays empty, which the goal lines rely on to mean no fault.
std::string Text(const json& v) { return v.is_string() ? v.get<std::string>() : "-"; }

// A trial's result as the author reads it.
std::string Said(const json& result) {
    // A result without a wording here, such as "error", is shown as it stands.
    std::string r = Text(result);
    if (r == "win") return "won";
    if (r == "lose") return "lost";
    if (r == "none") return "nothing decided";
    if (r == "offscreen") return "won with a hero off the screen";
    return r;
}

// Takes doubles only, so whole numbers need %.0f; %d would be undefined behaviour. A format with
// one placeholder ignores b. Text beyond 95 characters is cut off.
std::string Format(const char* format, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// What decided a solution's play, in plain words: " - the hero died at 0.9 s".
std::string Why(const json& sol, const json& row) {
    // Follows directly on Said's word: with "lose", "mainDied" and a time of 0.9 the line reads
    // "lost: the hero died at 0.9 s". A missing time leaves out the " at" part, and a cause not
    // listed below is named as it is.
    std::string by = sol.contains("decidedBy") ? Text(sol["decidedBy"]) : "";
    std::string at = sol.contains("time") && sol["time"].is_number()
                         ? Format(" at %.1f s", sol["time"].get<double>())
                         : "";
    std::string rule = Text(row["winCondition"]);
    if (by == "mainDied") return ": the hero died" + at;
    if (by == "goal") return ": a hero reached the goal" + at;
    if (by == "countdown")
        return Text(sol["result"]) == "win"
                   ? ": the countdown ended" + at + " with the rule met"
                   : ": the countdown ended" + at + " and the rule was not met" +
                         (rule.empty() ? "" : " (" + rule + ")");
    return by.empty() ? at : " by " + by + at;
}

// One line per test, read from the checker's row for the level.
Proof LinesOf(const json& row, const ProofSubject& subject) {
    // The row is const, so operator[] cannot add a missing key: each key read that way below must
    // be in the row, even if its value is null.
    Proof proof;
    auto add = [&](std::string name, bool ok, std::string detail) {
        proof.tests.push_back({std::move(name), ok, std::move(detail)});
    };
    // First what the level lacks: the reason the rest falls short.
    for (const json& m : row["missing"]) add(Text(m["need"]), false, Text(m["advice"]));
    for (int s = 0; s < Fairness::kSolutions; ++s) {
        const json& sol = row["solutions"][static_cast<size_t>(s)];
        std::string n = "solution " + std::to_string(s + 1);
        std::string missing;
        // A solution that cannot be used gives one failing line with its reason; its wobble and
        // shift counts are not read.
        if (!subject.Solution(s, &missing)) {
            add(n + " wins", false, missing);
            continue;
        }
        std::string result = Text(sol["result"]);
        std::string how = Said(sol["result"]) + Why(sol, row);
        // The cut is only told, not judged: a line cut short can still win and pass.
        if (sol.value("cut", false)) how = "the line was cut by a no-draw area; " + how;
        add(n + " wins", result == "win", how);
        int wobbled = sol["jitterWins"].get<int>();
        add(n + Format(" wins wobbled (%.0f of %.0f needed)", Fairness::kJitterWinsNeeded,
                       Fairness::kJitterTrials),
            wobbled >= Fairness::kJitterWinsNeeded,
            Format("%.0f of %.0f won", wobbled, Fairness::kJitterTrials));
        int moved = sol["shiftWins"].get<int>();
        // Two trials, one to each side, and both must win.
        add(n + Format(" wins moved %.1f left and right", Fairness::kShift), moved == 2,
            Format("%.0f of 2 won", moved));
    }
    std::string apart =
        Format("the two solutions lie at least %.1f apart", Fairness::kSolutionsApart);
    // The distance is a number only where there is one to measure; otherwise the line fails and
    // asks for both drawings.
    if (row["apart"].is_number())
        add(apart, row["apart"].get<double>() >= Fairness::kSolutionsApart,
            Format("%.1f apart", row["apart"].get<double>()));
    else
        add(apart, false, "draw both lines");
    // Passes on any result but "win" and "error", so "none" passes as well: nothing decided is not
    // a win. A result that is not a string, such as null, fails.
    auto loses = [](const json& v) { return v.is_string() && v != "win" && v != "error"; };
    add("a tap does not win", loses(row["tap"]), Said(row["tap"]));
    add("a flat stroke in an empty corner does not win", loses(row["corner"]), Said(row["corner"]));
    add("no line does not win", loses(row["noLine"]), Said(row["noLine"]));
    const json& scribbles = row["scribbles"];
    // The checker's verdict on a named rule. The lines below fail only on "fails", so they follow
    // the checker and do not work the verdict out again from the counts they show.
    auto rule = [&](const char* name) { return Text(row["rules"][name]); };
    // The reason for an exception to the rule, added to the detail so that a pass by exception can
    // be told from a plain one.
    auto excepted = [&](const char* name) {
        for (const json& e : row["exceptions"])
            if (e["rule"] == name) return " (excepted: " + Text(e["why"]) + ")";
        return std::string();
    };
    add(Format("scribbles win at most %.0f %% of drops", Fairness::kScribbleShareAllowed * 100),
        rule("scribbles") != "fails",
        Format("%.0f of %.0f won", scribbles["wins"].get<int>(), scribbles["drops"].get<int>()) +
            excepted("scribbles"));
    // Left out altogether when solution 1 cannot be used, as its own line above has failed
    // already.
    if (subject.Solution(0, nullptr))
        add(Format("solution 1 wins a finger's width off (%.0f of %.0f)",
                   Fairness::kFingerWinsNeeded, row["finger"]["placements"].get<int>()),
            rule("finger") != "fails",
            Format("%.0f won", row["finger"]["wins"].get<int>()) + excepted("finger"));
    // A report, never a failure: how many ideas the level takes.
    const char* shortNames[] = {"wall", "roof", "ramp<", "ramp>", "bridge", "cup"};
    std::string shapes;
    // Names go to shapes by position, so shortNames must keep the order of the row's shapes. A
    // shape past the last name is left out. 3 wins in 20 places for the first one reads "wall
    // 3/20".
    for (size_t k = 0; k < row["shapes"].size() && k < std::size(shortNames); ++k) {
        const json& shape = row["shapes"][k];
        shapes += (shapes.empty() ? "" : ", ") + std::string(shortNames[k]) +
                  Format(" %.0f/%.0f", shape["wins"].get<int>(), shape["places"].get<int>());
    }
    add("shapes that win", true, shapes);
    std::string goals;
    for (const json& g : row["goals"])
        if (!Text(g["fault"]).empty()) goals += (goals.empty() ? "" : "; ") + Text(g["fault"]);
    add("goals lie within their pictures", rule("goal") != "fails",
        (goals.empty() ? (row["goals"].empty() ? "no goal" : "all within") : goals) +
            excepted("goal"));
    std::string unsaid;
    for (const json& u : row["unsaid"]) unsaid += (unsaid.empty() ? "" : ", ") + Text(u);
    add("the question says the rule", rule("question") != "fails",
        (unsaid.empty() ? Text(row["winCondition"]) : "it does not say that " + unsaid) +
            excepted("question"));
    // An absent key counts as nothing hidden.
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
                 const std::string& name, const std::string& file,
                 const std::function<void(size_t, size_t)>& progress) {
    Proof proof;
    RegisterGameTypes();
    engine::TemplateRef level;
    // Only a ContentError becomes a failing line; any other exception goes on to the caller.
    try {
        level = engine::Templates::Parse(file.empty() ? "levels/" + name + ".json" : file,
                                         doc.ToTemplate().dump());
    } catch (const engine::ContentError& e) {
        proof.tests.push_back({"the level loads", false, e.what()});
        return proof;
    }
    ProofSubject subject;
    // The level is the only one in options.levels, so its number is 1 whatever its name.
    subject.level = 1;
    // names, solutions and errors are filled in step, one entry for each s, even when the document
    // holds fewer solutions. A line needs two points to count as drawn; otherwise its stroke stays
    // empty and its error says why.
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
    subject.levelTemplate = doc.ToTemplate();
    subject.question = doc.settings().question;
    SessionOptions options = CheckOptions(flags);
    options.levels = {level};
    // Between 1 and 8 workers: a count of 0 becomes 1, and 16 becomes 8.
    int workers = static_cast<int>(std::clamp(engine::HardwareThreads(), 1u, 8u));
    return LinesOf(ProveSubject(options, subject, flags.seed, workers, progress), subject);
}
