#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/Report.h"
#include "app/Stroke.h"
#include "engine/core/FrameRate.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalAppServices.h"
#include "engine/services/LocalRemoteConfig.h"
#include "engine/ui/Button.h"
#include "screens/UILevelPickup.h"
#include "services/FireBaseController.h"

using nlohmann::json;

namespace {

// {"fill": F, "latency": S}
bool SetAds(GameSession& session, const json& spec, std::string* why) {
    if (!spec.is_object()) {
        *why = "\"ads\" takes {\"fill\": 0..1, \"latency\": seconds}";
        return false;
    }
    for (auto& [key, value] : spec.items()) {
        if (!value.is_number() || value.get<double>() < 0 ||
            (key == "fill" && value.get<double>() > 1)) {
            *why = "\"ads\": \"" + key + "\" takes a number (fill 0..1, latency seconds)";
            return false;
        }
        if (key == "fill")
            session.adNetwork().SetFill(value.get<double>());
        else if (key == "latency")
            session.adNetwork().SetLatency(value.get<double>());
        else {
            *why = "\"ads\": unknown member \"" + key + "\" (fill, latency)";
            return false;
        }
    }
    return true;
}

// {"values": {...}, "active": {...}, "fetch": "success"|"failure"|"throttled"|"pending",
//  "throttleSeconds": N}
bool SetRemoteConfig(GameSession& session, const json& spec, std::string* why) {
    auto& remote = session.remoteConfig();
    if (!spec.is_object()) {
        *why = "\"remoteConfig\" takes an object";
        return false;
    }
    for (auto& [key, value] : spec.items()) {
        if (key == "values" && value.is_object()) {
            for (auto& [k, v] : value.items()) remote.SetServerValue(k, v);
        } else if (key == "active" && value.is_object()) {
            remote.SetActiveValues(value);
        } else if (key == "fetch" && value.is_string()) {
            engine::LocalRemoteConfig::Outcome outcome;
            if (!engine::LocalRemoteConfig::ParseOutcome(value.get<std::string>(), outcome)) {
                *why = "\"fetch\" is success, failure, throttled or pending";
                return false;
            }
            int seconds = spec.value("throttleSeconds", 3600);
            remote.SetOutcome(outcome, std::chrono::seconds(seconds));
        } else if (key != "throttleSeconds" || !value.is_number_integer()) {
            *why = "\"remoteConfig\": bad member \"" + key +
                   "\" (values, active, fetch, throttleSeconds)";
            return false;
        }
    }
    return true;
}

// "interstitial" or {"format": F, "count": N, "message": TEXT}
bool FailLoads(GameSession& session, const json& spec, std::string* why) {
    std::string format = spec.is_string() ? spec.get<std::string>() : spec.value("format", "");
    engine::AdFormat f;
    if (!engine::ParseAdFormat(format, f)) {
        *why = "\"failLoad\" names banner, interstitial or rewarded";
        return false;
    }
    int count = spec.is_object() ? spec.value("count", 1) : 1;
    std::string message =
        spec.is_object() ? spec.value("message", "Internal error.") : "Internal error.";
    session.adNetwork().FailNextLoads(f, count, message);
    return true;
}

// "finish" (watched to the end, then closed), "end" (watched to the end, left up) or "close"
// (closed at once: a rewarded video earns nothing).
bool DriveAd(GameSession& session, const json& spec, std::string* why) {
    std::string what = spec.is_string() ? spec.get<std::string>() : "";
    auto& network = session.adNetwork();
    if (what != "finish" && what != "end" && what != "close") {
        *why = "\"ad\" is finish, end or close";
        return false;
    }
    if (!network.FullScreenShowing()) {
        *why = "no full-screen ad is showing";
        return false;
    }
    if (what != "close") network.FinishShowing();
    if (what != "end") network.CloseShowing(/*force=*/true);
    return true;
}

// The members a script may give before the first frame, and a step at any time.
bool SetServices(GameSession& session, const json& spec, std::string* why) {
    if (spec.contains("ads") && !SetAds(session, spec["ads"], why)) return false;
    if (spec.contains("remoteConfig") && !SetRemoteConfig(session, spec["remoteConfig"], why))
        return false;
    if (spec.contains("dependencies")) {
        engine::DependencyStatus status;
        if (!spec["dependencies"].is_string() ||
            !engine::LocalAppServices::ParseStatus(spec["dependencies"].get<std::string>(),
                                                   status)) {
            *why = "\"dependencies\" names a status such as Available or UnavailableMissing";
            return false;
        }
        session.appServices().ForceStatus(status);
    }
    return true;
}

// A headless session on the command line's content and seed; as a player, also with its data
// directory and network. Null, with the reason on stderr, when the scene cannot be built.
std::unique_ptr<GameSession> OpenSession(const CommonFlags& flags, bool asPlayer) {
    SessionOptions options;
    options.contentDir = flags.contentDir;
    options.seed = flags.seed;
    options.quietLog = true;
    if (asPlayer) {
        options.persist = flags.dataDir.has_value();
        options.dataDir = flags.dataDir;
        options.offline = flags.offline;
    }
    auto session = std::make_unique<GameSession>(options);
    if (session->ok()) return session;
    std::cerr << "inkguard run: " << session->error() << "\n";
    return nullptr;
}

}  // namespace

int RunScript(const CommonFlags& flags, const std::filesystem::path& scriptPath, int startLevel) {
    std::ifstream in(scriptPath);
    if (!in) {
        std::cerr << "inkguard run: cannot read " << scriptPath << "\n";
        return kUsageError;
    }
    json script;
    try {
        script = json::parse(in);
    } catch (const json::exception& e) {
        std::cerr << "inkguard run: " << scriptPath.string() << ": not valid JSON: " << e.what()
                  << "\n";
        return kUsageError;
    }
    if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array()) {
        std::cerr << "inkguard run: " << scriptPath.string() << ": expected {\"steps\": [...]}\n";
        return kUsageError;
    }

    engine::Log::Capture capture;
    auto opened = OpenSession(flags, /*asPlayer=*/true);
    if (!opened) return kUsageError;
    GameSession& session = *opened;
    std::string setupError;
    if (!SetServices(session, script, &setupError)) {
        std::cerr << "inkguard run: " << scriptPath.string() << ": " << setupError << "\n";
        return kUsageError;
    }
    ReportBuilder report(session);
    if (startLevel > 0) {
        std::string why;
        if (!session.EnterLevel(startLevel, &why)) {
            std::cerr << "inkguard run: " << why << "\n";
            return kUsageError;
        }
    } else {
        session.Frame();  // the first frame runs every Start
    }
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
            int frames = static_cast<int>(seconds * engine::kFrameRate + 0.5);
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
        } else if (step.contains("ad")) {
            result["ad"] = step["ad"];
            ok = DriveAd(session, step["ad"], &why);
            session.Frame();
            report.Observe();
        } else if (step.contains("failLoad")) {
            result["failLoad"] = step["failLoad"];
            ok = FailLoads(session, step["failLoad"], &why);
        } else if (step.contains("fetch") && step["fetch"] == true) {
            result["fetch"] = true;
            if (FireBaseController::instance) FireBaseController::instance->FetchFireBase();
            session.Frame();
            report.Observe();
        } else if (step.contains("ads") || step.contains("remoteConfig") ||
                   step.contains("dependencies")) {
            ok = SetServices(session, step, &why);
            for (const char* k : {"ads", "remoteConfig", "dependencies"})
                if (step.contains(k)) result[k] = step[k];
        } else {
            ok = false;
            why =
                "unknown step: expected wait, press, stroke, solution, network, ad, failLoad, "
                "fetch, ads, remoteConfig or dependencies";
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
    out["persistence"] = !flags.dataDir ? "memory" : saveProblem.empty() ? "saved" : "not saved";
    if (!saveProblem.empty()) out["persistenceError"] = saveProblem;
    std::cout << out.dump(2) << "\n";
    if (!saveProblem.empty()) {
        std::cerr << "inkguard run: progress was not saved in " << flags.dataDir->string() << ": "
                  << saveProblem << "\n";
        return kNotSaved;
    }
    return failures == 0 ? 0 : 1;
}

int ListButtons(const CommonFlags& flags) {
    auto opened = OpenSession(flags, /*asPlayer=*/false);
    if (!opened) return kUsageError;
    GameSession& session = *opened;
    session.Frame();

    // The picker makes its level buttons when it first opens: make them now. The item they are
    // copied from is never shown, so it is no button of its own.
    std::vector<UILevelPickup*> pickers;
    for (auto& o : session.scene().objects())
        if (auto* picker = o->GetComponent<UILevelPickup>()) pickers.push_back(picker);
    std::set<const engine::SceneObject*> copiedItems;
    for (UILevelPickup* picker : pickers) {
        picker->UpdateUI();
        if (picker->blockItem) copiedItems.insert(&picker->blockItem->gameObject());
    }

    // Scene order, each with its path from the scene's root as templates write references.
    std::vector<std::pair<std::string, std::string>> buttons;
    std::function<void(engine::SceneObject&, const std::string&)> visit =
        [&](engine::SceneObject& o, const std::string& path) {
            if (o.GetComponent<engine::Button>() && !copiedItems.count(&o))
                buttons.emplace_back(o.name(), path);
            for (engine::SceneObject* child : o.transform().children())
                visit(*child, path.empty() ? child->name() : path + "/" + child->name());
        };
    for (auto& o : session.scene().objects())
        if (!o->transform().parent()) visit(*o, "");
    size_t width = 0;
    for (auto& [name, path] : buttons) width = std::max(width, name.size());
    for (auto& [name, path] : buttons)
        std::cout << name << std::string(width + 2 - name.size(), ' ') << path << "\n";
    return 0;
}
