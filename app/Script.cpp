/*
 * Turns a script's JSON into typed steps and plays them one at a time in a game session.
 * ParseScript does all the checking: it passes the settings beside the steps through CheckServices
 * and each step through ReadStep, and a fault leaves by exception with the path kept in the field
 * context. ApplyServices and RunStep read the accepted JSON without checking it again, so a change
 * to a permitted form has to be made on both sides. What can only be known while playing, such as
 * a refused press, does not throw but becomes a result with a false ok.
 */
#include "app/Script.h"

#include <chrono>
#include <set>

#include "app/GameSession.h"
#include "app/Report.h"
#include "engine/content/ContentJson.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/FrameRate.h"
#include "engine/platform/Network.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalAppServices.h"
#include "engine/services/LocalRemoteConfig.h"
#include "services/FireBaseController.h"

using nlohmann::json;

namespace {

// Shared by ReadStep, which uses it to recognise a settings step, and ParseScript, which uses it
// to copy the settings beside the steps. A new key also needs a check in CheckServices, a branch
// in ApplyServices, and a place in ParseScript's key list and in ReadStep's message.
const std::set<std::string> kServiceKeys = {"ads", "remoteConfig", "dependencies"};

// A number member of `j` (entered in `ctx`) within [min, max].
void CheckNumber(const json& j, const char* key, double min, double max, const std::string& what,
                 engine::FieldContext& ctx) {
    // An absent member passes, which is what makes it optional. The test must also come before the
    // lookup, because indexing a const json object with a missing key is undefined.
    if (!j.contains(key)) return;
    ctx.Enter(key);
    double v = 0;
    if (!engine::FieldNumber(j[key], v) || v < min || v > max) ctx.Fail(what, j[key]);
    ctx.Leave();
}

// {"ads": {"fill": F, "latency": S}, "remoteConfig": {...}, "dependencies": STATUS}, each optional.
void CheckServices(const json& j, engine::FieldContext& ctx) {
    // Called for the script's root as well as for a single step, so keys it does not know are left
    // to the caller to refuse.
    if (j.contains("ads")) {
        const json& ads = j["ads"];
        ctx.Enter("ads");
        if (!ads.is_object()) ctx.Fail("{\"fill\": 0..1, \"latency\": seconds}", ads);
        engine::OnlyKeys(ads, {"fill", "latency"}, "the ad network's settings", ctx);
        CheckNumber(ads, "fill", 0, 1, "a fill from 0 to 1", ctx);
        // The message spells the limit out, so it has to be changed together with kMaxWaitSeconds.
        CheckNumber(ads, "latency", 0, kMaxWaitSeconds, "seconds from 0 to 3600", ctx);
        ctx.Leave();
    }
    if (j.contains("remoteConfig")) {
        const json& rc = j["remoteConfig"];
        ctx.Enter("remoteConfig");
        if (!rc.is_object()) ctx.Fail("an object {\"values\", \"active\", \"fetch\"}", rc);
        engine::OnlyKeys(rc, {"values", "active", "fetch", "throttleSeconds"},
                         "the remote configuration", ctx);
        for (const char* key : {"values", "active"}) {
            if (!rc.contains(key) || rc[key].is_object()) continue;
            // Entered only once the value is known to be wrong, just to put the key in the
            // reported path. No Leave follows because Fail throws.
            ctx.Enter(key);
            ctx.Fail("an object of values", rc[key]);
        }
        if (rc.contains("fetch")) {
            ctx.Enter("fetch");
            // Parsed only to prove the word is known. The JSON is kept as written, and
            // ApplyServices parses it again.
            engine::LocalRemoteConfig::Outcome outcome;
            if (!rc["fetch"].is_string() ||
                !engine::LocalRemoteConfig::ParseOutcome(rc["fetch"].get<std::string>(), outcome))
                ctx.Fail("success, failure, throttled or pending", rc["fetch"]);
            ctx.Leave();
        }
        if (rc.contains("throttleSeconds")) {
            ctx.Enter("throttleSeconds");
            long long seconds = 0;
            // The upper bound is 366 days, or 31,622,400 seconds.
            if (!engine::FieldInteger(rc["throttleSeconds"], 0, 366LL * 24 * 3600, seconds))
                ctx.Fail("whole seconds from 0 to a year", rc["throttleSeconds"]);
            ctx.Leave();
        }
        ctx.Leave();
    }
    if (j.contains("dependencies")) {
        ctx.Enter("dependencies");
        engine::DependencyStatus status;
        if (!j["dependencies"].is_string() ||
            !engine::LocalAppServices::ParseStatus(j["dependencies"].get<std::string>(), status))
            ctx.Fail("a status such as Available or UnavailableMissing", j["dependencies"]);
        ctx.Leave();
    }
}

// "interstitial" or {"format": F, "count": N, "message": TEXT}
void CheckFailLoad(const json& given, engine::FieldContext& ctx) {
    const char* formats = "banner, interstitial or rewarded";
    engine::AdFormat format;
    // The short form names just a format; FailLoads then supplies a count of 1 and a default
    // message.
    if (given.is_string()) {
        if (!engine::ParseAdFormat(given.get<std::string>(), format)) ctx.Fail(formats, given);
        return;
    }
    if (!given.is_object() || !given.contains("format"))
        ctx.Fail("a format, or {\"format\", \"count\", \"message\"}", given);
    engine::OnlyKeys(given, {"format", "count", "message"}, "a failed load", ctx);
    ctx.Enter("format");
    if (!given["format"].is_string() ||
        !engine::ParseAdFormat(given["format"].get<std::string>(), format))
        ctx.Fail(formats, given["format"]);
    ctx.Leave();
    if (given.contains("count")) {
        ctx.Enter("count");
        long long count = 0;
        if (!engine::FieldInteger(given["count"], 1, 1000, count))
            ctx.Fail("a number of loads from 1 to 1000", given["count"]);
        ctx.Leave();
    }
    if (given.contains("message") && !given["message"].is_string()) {
        ctx.Enter("message");
        ctx.Fail("a text", given["message"]);
    }
}

ScriptStep ReadStep(const json& j, engine::FieldContext& ctx) {
    const char* kinds =
        "one of wait, press, stroke, solution, network, ad, failLoad, fetch, ads, remoteConfig, "
        "dependencies";
    // An empty object is refused here, since the loop below would find no foreign key in it and
    // take it for a settings step.
    if (!j.is_object() || j.empty()) ctx.Fail(kinds, j);
    ScriptStep step;
    bool services = true;
    // True only if every key is a service key, so one step may set several services at once. A
    // mixture such as "ads" with "wait" leaves it false and is then refused for having two
    // members.
    for (auto& [key, value] : j.items()) services = services && kServiceKeys.count(key) > 0;
    if (services) {
        step.kind = ScriptStep::Kind::Services;
        CheckServices(j, ctx);
        step.given = j;
        return step;
    }
    if (j.size() != 1) ctx.Fail(std::string(kinds) + " (one per step)", j);
    const std::string key = j.begin().key();
    const json& value = j.begin().value();
    ctx.Enter(key);
    if (key == "wait") {
        step.kind = ScriptStep::Kind::Wait;
        // Starts out of range and is replaced by FieldNumber; the range is tested only after the
        // value has been read as a number.
        double seconds = -1;
        if (!engine::FieldNumber(value, seconds) || seconds < 0 || seconds > kMaxWaitSeconds)
            ctx.Fail("seconds from 0 to 3600", value);
        step.seconds = seconds;
    } else if (key == "press") {
        step.kind = ScriptStep::Kind::Press;
        if (!value.is_string()) ctx.Fail("the name of an object with a button", value);
        step.text = value.get<std::string>();
    } else if (key == "stroke") {
        step.kind = ScriptStep::Kind::Stroke;
        // The context already stands at this step's stroke, so a bad point is reported with its
        // full path, such as /steps/4/stroke/points/3.
        ReadStroke(value, step.stroke, ctx);
    } else if (key == "solution") {
        step.kind = ScriptStep::Kind::Solution;
        long long level = 0;
        // Only the range is checked here. A level without a solution to load is found when the
        // step runs, and fails that step alone.
        if (!engine::FieldInteger(value, 1, 9999, level)) ctx.Fail("a level number from 1", value);
        step.level = static_cast<int>(level);
    } else if (key == "network") {
        step.kind = ScriptStep::Kind::Network;
        if (!value.is_boolean()) ctx.Fail("true or false", value);
        step.reachable = value.get<bool>();
    } else if (key == "ad") {
        step.kind = ScriptStep::Kind::Ad;
        // A JSON value that is not a string compares unequal to all three words, so this also
        // guarantees the string read below.
        if (value != "finish" && value != "end" && value != "close")
            ctx.Fail("finish, end or close", value);
        step.text = value.get<std::string>();
    } else if (key == "failLoad") {
        step.kind = ScriptStep::Kind::FailLoad;
        CheckFailLoad(value, ctx);
        step.given = value;
    } else if (key == "fetch") {
        step.kind = ScriptStep::Kind::Fetch;
        if (value != true) ctx.Fail("true", value);
    } else {
        // Steps back out of the unknown key so that the error points at the whole step and shows
        // it.
        ctx.Leave();
        ctx.Fail(kinds, j);
    }
    ctx.Leave();
    return step;
}

}  // namespace

Script ParseScript(const std::string& name, std::string_view text) {
    // RunScript reads at most one byte beyond the cap, so a larger file arrives here just over the
    // limit and is refused before any parsing.
    if (text.size() > kMaxScriptBytes)
        throw engine::ContentError(name + ": larger than 1 MiB, more than a script holds");
    json root = engine::ParseJsonFile(name, text);
    engine::FieldContext ctx(name, nullptr);
    if (!root.is_object() || !root.contains("steps") || !root["steps"].is_array())
        ctx.Fail("{\"steps\": [...]}", root);
    engine::OnlyKeys(root, {"steps", "ads", "remoteConfig", "dependencies"}, "a script", ctx);
    Script script;
    CheckServices(root, ctx);
    // Copied only after CheckServices has accepted them. Keys not given stay out, so ApplyServices
    // leaves those services as they are.
    for (const std::string& key : kServiceKeys)
        if (root.contains(key)) script.services[key] = root[key];
    ctx.Enter("steps");
    const json& list = root["steps"];
    // Tested before the loop, so an overlong list is refused without building its steps.
    if (list.size() > kMaxScriptSteps)
        throw engine::ContentError(name + ": " + std::to_string(list.size()) +
                                   " steps, more than a script holds (at most " +
                                   std::to_string(kMaxScriptSteps) + ")");
    for (size_t i = 0; i < list.size(); ++i) {
        // Paths count from zero: a fault in the third step is reported under /steps/2.
        ctx.Enter(std::to_string(i));
        script.steps.push_back(ReadStep(list[i], ctx));
        ctx.Leave();
    }
    return script;
}

// Used for the settings applied before the first frame and again for each settings step. Only
// members that are present are acted on, so a later step can change the latency without touching
// the fill.
void ApplyServices(GameSession& session, const json& services) {
    if (auto ads = services.find("ads"); ads != services.end()) {
        if (ads->contains("fill")) session.adNetwork().SetFill((*ads)["fill"].get<double>());
        if (ads->contains("latency"))
            session.adNetwork().SetLatency((*ads)["latency"].get<double>());
    }
    if (auto rc = services.find("remoteConfig"); rc != services.end()) {
        auto& remote = session.remoteConfig();
        if (auto values = rc->find("values"); values != rc->end())
            for (auto& [k, v] : values->items()) remote.SetServerValue(k, v);
        if (auto active = rc->find("active"); active != rc->end()) remote.SetActiveValues(*active);
        if (auto fetch = rc->find("fetch"); fetch != rc->end()) {
            engine::LocalRemoteConfig::Outcome outcome{};
            // The result can be ignored because CheckServices has already parsed the same text
            // successfully.
            engine::LocalRemoteConfig::ParseOutcome(fetch->get<std::string>(), outcome);
            // Read only along with a fetch outcome, and one hour when not given.
            long long seconds = rc->value("throttleSeconds", 3600LL);
            remote.SetOutcome(outcome, std::chrono::seconds(seconds));
        }
    }
    if (auto deps = services.find("dependencies"); deps != services.end()) {
        engine::DependencyStatus status{};
        engine::LocalAppServices::ParseStatus(deps->get<std::string>(), status);
        session.appServices().ForceStatus(status);
    }
}

namespace {

void FailLoads(GameSession& session, const json& given) {
    std::string format = (given.is_string() ? given : given["format"]).get<std::string>();
    engine::AdFormat f{};
    engine::ParseAdFormat(format, f);
    int count = given.is_object() ? given.value("count", 1) : 1;
    std::string message = given.is_object() ? given.value("message", std::string("Internal error."))
                                            : std::string("Internal error.");
    session.adNetwork().FailNextLoads(f, count, message);
}

// "finish" (watched to the end, then closed), "end" (watched to the end, left up) or "close"
// (closed at once: a rewarded video earns nothing).
bool DriveAd(GameSession& session, const std::string& what, std::string* why) {
    auto& network = session.adNetwork();
    if (!network.FullScreenShowing()) {
        *why = "no full-screen ad is showing";
        return false;
    }
    // The two conditions overlap: "finish" passes both and so finishes before closing, "end"
    // passes only the first and "close" only the second.
    if (what != "close") network.FinishShowing();
    if (what != "end") network.CloseShowing(/*force=*/true);
    return true;
}

}  // namespace

json RunStep(GameSession& session, ReportBuilder& report, const ScriptStep& step, size_t index) {
    json result = {{"step", index}};
    std::string why;
    bool ok = true;
    // Observing right after each frame lets the report take in attempts as they are decided.
    auto frame = [&] {
        session.Frame();
        report.Observe();
    };
    switch (step.kind) {
        case ScriptStep::Kind::Wait: {
            // Rounds to the nearest whole frame: a wait worth 2.4 frames runs 2, one worth 2.5
            // runs 3, and one under half a frame runs none.
            auto frames = static_cast<long>(step.seconds * engine::kFrameRate + 0.5);
            for (long f = 0; f < frames; ++f) frame();
            result["wait"] = step.seconds;
            break;
        }
        case ScriptStep::Kind::Press:
            result["press"] = step.text;
            ok = session.PressButton(step.text, &why);
            // Runs even when the press was refused, so the step takes one frame either way.
            frame();
            break;
        case ScriptStep::Kind::Stroke:
            result["stroke"] = step.stroke.points.size();
            // PlayStroke runs the frames itself, so the report observes once afterwards and takes
            // in whatever was decided during the stroke.
            result["frames"] = PlayStroke(session, step.stroke);
            report.Observe();
            break;
        case ScriptStep::Kind::Solution: {
            result["solution"] = step.level;
            Stroke stroke;
            ok = LoadSolution(step.level, stroke, &why);
            // When the solution cannot be loaded no frame runs, and the entry has an error but no
            // frame count.
            if (ok) {
                result["frames"] = PlayStroke(session, stroke);
                report.Observe();
            }
            break;
        }
        case ScriptStep::Kind::Network:
            // Stays in force for the following steps until another network step changes it;
            // RunScript clears it after the last one.
            engine::Network::SetReachableOverride(step.reachable);
            result["network"] = step.reachable;
            frame();
            break;
        case ScriptStep::Kind::Ad:
            result["ad"] = step.text;
            ok = DriveAd(session, step.text, &why);
            frame();
            break;
        case ScriptStep::Kind::FailLoad:
            result["failLoad"] = step.given;
            // Runs no frame, so the game first meets the failures during a later step. A settings
            // step works the same way.
            FailLoads(session, step.given);
            break;
        case ScriptStep::Kind::Fetch:
            result["fetch"] = true;
            if (FireBaseController::instance) FireBaseController::instance->FetchFireBase();
            frame();
            break;
        case ScriptStep::Kind::Services:
            ApplyServices(session, step.given);
            // Copied to the top level so the entry reads like the step. The keys can only be
            // service keys, so they cannot overwrite "step" or "ok".
            for (auto& [key, value] : step.given.items()) result[key] = value;
            break;
    }
    // Set for every kind of step, because RunScript reads it to count failures. A false value does
    // not stop the script.
    result["ok"] = ok;
    if (!ok) result["error"] = why;
    return result;
}
