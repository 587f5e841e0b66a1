#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/Report.h"
#include "app/Stroke.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"

using nlohmann::json;

int RunScript(const CommonFlags& flags, const std::filesystem::path& scriptPath) {
    std::ifstream in(scriptPath);
    if (!in) {
        std::cerr << "inkguard run: cannot read " << scriptPath << "\n";
        return 2;
    }
    json script;
    try {
        script = json::parse(in);
    } catch (const json::exception& e) {
        std::cerr << "inkguard run: " << scriptPath.string() << ": not valid JSON: " << e.what()
                  << "\n";
        return 2;
    }
    if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array()) {
        std::cerr << "inkguard run: " << scriptPath.string() << ": expected {\"steps\": [...]}\n";
        return 2;
    }

    engine::Log::Capture capture;
    SessionOptions options;
    options.contentDir = flags.contentDir;
    options.persist = flags.dataDir.has_value();
    options.dataDir = flags.dataDir;
    options.offline = flags.offline;
    options.seed = flags.seed;
    options.quietLog = true;
    GameSession session(options);
    if (!session.ok()) {
        std::cerr << "inkguard run: " << session.error() << "\n";
        return 2;
    }
    ReportBuilder report(session);
    session.Frame();  // the first frame runs every Start
    report.Observe();

    json stepResults = json::array();
    int failures = 0;
    const json& steps = script["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        const json& step = steps[i];
        json result = {{"step", i}};
        std::string why;
        bool ok = true;
        if (step.contains("wait") && step["wait"].is_number()) {
            double seconds = step["wait"].get<double>();
            int frames = static_cast<int>(seconds * 60 + 0.5);
            for (int f = 0; f < frames; ++f) {
                session.Frame();
                report.Observe();
            }
            result["wait"] = seconds;
        } else if (step.contains("press") && step["press"].is_string()) {
            result["press"] = step["press"];
            ok = session.PressButton(step["press"].get<std::string>(), &why);
            session.Frame();
            report.Observe();
        } else if (step.contains("stroke") || step.contains("solution")) {
            Stroke stroke;
            if (step.contains("solution")) {
                ok = step["solution"].is_number_integer() &&
                     LoadSolution(step["solution"].get<int>(), stroke, &why);
                if (!step["solution"].is_number_integer())
                    why = "\"solution\" takes a level number";
                result["solution"] = step["solution"];
            } else {
                ok = ParseStroke(step["stroke"], stroke, &why);
                result["stroke"] = stroke.points.size();
            }
            if (ok) {
                int frames = PlayStroke(session, stroke);
                result["frames"] = frames;
                report.Observe();
            }
        } else if (step.contains("network") && step["network"].is_boolean()) {
            bool reachable = step["network"].get<bool>();
            engine::Network::SetReachableOverride(reachable);
            result["network"] = reachable;
            session.Frame();
            report.Observe();
        } else {
            ok = false;
            why = "unknown step: expected wait, press, stroke, solution or network";
        }
        result["ok"] = ok;
        if (!ok) {
            result["error"] = why;
            ++failures;
        }
        stepResults.push_back(result);
    }
    engine::Network::SetReachableOverride(std::nullopt);

    json out = report.Build(capture);
    out["steps"] = stepResults;
    // Progress asked to be kept in a data dir that did not keep it is never reported as kept.
    const std::string saveProblem = session.prefs().saveProblem();
    out["persistence"] = !options.persist ? "memory" : saveProblem.empty() ? "saved" : "not saved";
    if (!saveProblem.empty()) out["persistenceError"] = saveProblem;
    std::cout << out.dump(2) << "\n";
    if (!saveProblem.empty()) {
        std::cerr << "inkguard run: progress was not saved in " << flags.dataDir->string() << ": "
                  << saveProblem << "\n";
        return 3;
    }
    return failures == 0 ? 0 : 1;
}
