#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/LevelCatalog.h"
#include "app/Report.h"
#include "app/Script.h"
#include "engine/content/Template.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/ui/Button.h"
#include "screens/UILevelPickup.h"

using nlohmann::json;

namespace {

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
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::cerr << "inkguard run: cannot read " << scriptPath << "\n";
        return kUsageError;
    }
    // Read no further than a script may hold: one byte more tells it is larger.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    Script script;
    try {
        script = ParseScript(scriptPath.string(), text);
    } catch (const engine::ContentError& e) {
        std::cerr << "inkguard run: " << e.what() << "\n";
        return kUsageError;
    }

    if (startLevel > 0) {
        // Refused before the session opens the data dir: a refused command changes nothing.
        std::string why;
        std::vector<LevelEntry> levels = ReadLevelCatalog(&why);
        if (levels.empty()) {
            std::cerr << "inkguard run: " << why << "\n";
            return kUsageError;
        }
        if (startLevel > static_cast<int>(levels.size())) {
            std::cerr << "inkguard run: there is no level " << startLevel << " (levels 1 to "
                      << levels.size() << ")\n";
            return kUsageError;
        }
    }

    engine::Log::Capture capture;
    auto opened = OpenSession(flags, /*asPlayer=*/true);
    if (!opened) return kUsageError;
    GameSession& session = *opened;
    ApplyServices(session, script.services);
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

    // Each step's outcome as compact text until the report is written: a long script has
    // thousands, and a parsed object takes several times the bytes.
    std::vector<std::string> stepResults;
    int failures = 0;
    for (size_t i = 0; i < script.steps.size(); ++i) {
        json result = RunStep(session, report, script.steps[i], i);
        if (!result["ok"].get<bool>()) ++failures;
        stepResults.push_back(result.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    engine::Network::SetReachableOverride(std::nullopt);

    json out = report.Build(capture);
    out["steps"] = json::array();
    for (const std::string& line : stepResults) out["steps"].push_back(json::parse(line));
    // Progress asked to be kept in a data dir that did not keep it is never reported as kept.
    const std::string saveProblem = session.prefs().saveProblem();
    out["persistence"] = !flags.dataDir ? "memory" : saveProblem.empty() ? "saved" : "not saved";
    if (!saveProblem.empty()) out["persistenceError"] = saveProblem;
    // Log lines may carry bytes that are not UTF-8 (file names, other programs' messages).
    std::cout << out.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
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
