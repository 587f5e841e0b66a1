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
#include "engine/ui/Button.h"
#include "screens/UILevelPickup.h"

using nlohmann::json;

namespace {

SessionOptions Options(const CommonFlags& flags, bool asPlayer) {
    SessionOptions options;
    options.contentDir = flags.contentDir;
    options.seed = flags.seed;
    options.quietLog = true;
    if (asPlayer) {
        options.persist = flags.dataDir.has_value();
        options.dataDir = flags.dataDir;
        options.offline = flags.offline;
    }
    return options;
}

// A headless session on the command line's content and seed; as a player, also with its data
// directory and network. Null, with the reason on stderr, when the scene cannot be built.
std::unique_ptr<GameSession> OpenSession(const CommonFlags& flags, bool asPlayer) {
    auto session = std::make_unique<GameSession>(Options(flags, asPlayer));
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
    std::unique_ptr<GameSession> opened;
    if (startLevel > 0) {
        std::string why;
        opened = GameSession::OpenLevel(Options(flags, /*asPlayer=*/true), startLevel, &why);
        if (!opened) {
            std::cerr << "inkguard run: " << why << "\n";
            return kUsageError;
        }
    } else {
        opened = OpenSession(flags, /*asPlayer=*/true);
        if (!opened) return kUsageError;
        opened->Frame();  // the first frame runs every Start
    }
    GameSession& session = *opened;
    ReportBuilder report(session);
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
    std::cout << out.dump(2) << "\n";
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
