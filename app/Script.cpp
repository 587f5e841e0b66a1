#include "app/Script.h"

#include "app/GameSession.h"
#include "app/Report.h"
#include "engine/content/ContentJson.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/FrameRate.h"
#include "engine/platform/Network.h"

using nlohmann::json;

namespace {

ScriptStep ReadStep(const json& j, engine::FieldContext& ctx) {
    const char* kinds = "one of wait, press, stroke, solution, network";
    if (!j.is_object() || j.size() != 1) ctx.Fail(std::string(kinds) + " (one per step)", j);
    const std::string key = j.begin().key();
    const json& value = j.begin().value();
    ScriptStep step;
    ctx.Enter(key);
    if (key == "wait") {
        step.kind = ScriptStep::Kind::Wait;
        if (!value.is_number() ||
            !(value.get<double>() >= 0 && value.get<double>() <= kMaxWaitSeconds))
            ctx.Fail("seconds from 0 to 3600", value);
        step.seconds = value.get<double>();
    } else if (key == "press") {
        step.kind = ScriptStep::Kind::Press;
        if (!value.is_string()) ctx.Fail("the name of an object with a button", value);
        step.button = value.get<std::string>();
    } else if (key == "stroke") {
        step.kind = ScriptStep::Kind::Stroke;
        ReadStroke(value, step.stroke, ctx);
    } else if (key == "solution") {
        step.kind = ScriptStep::Kind::Solution;
        long long level = 0;
        if (!engine::FieldInteger(value, 1, 9999, level)) ctx.Fail("a level number from 1", value);
        step.level = static_cast<int>(level);
    } else if (key == "network") {
        step.kind = ScriptStep::Kind::Network;
        if (!value.is_boolean()) ctx.Fail("true or false", value);
        step.reachable = value.get<bool>();
    } else {
        ctx.Leave();
        ctx.Fail(kinds, j);
    }
    ctx.Leave();
    return step;
}

}  // namespace

std::vector<ScriptStep> ParseScript(const std::string& name, std::string_view text) {
    json script = engine::ParseJsonFile(name, text);
    engine::FieldContext ctx(name, nullptr);
    if (!script.is_object() || script.size() != 1 || !script.contains("steps") ||
        !script["steps"].is_array())
        ctx.Fail("{\"steps\": [...]}", script);
    std::vector<ScriptStep> steps;
    ctx.Enter("steps");
    const json& list = script["steps"];
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.Enter(std::to_string(i));
        steps.push_back(ReadStep(list[i], ctx));
        ctx.Leave();
    }
    return steps;
}

json RunStep(GameSession& session, ReportBuilder& report, const ScriptStep& step, size_t index) {
    json result = {{"step", index}};
    std::string why;
    bool ok = true;
    auto frame = [&] {
        session.Frame();
        report.Observe();
    };
    switch (step.kind) {
        case ScriptStep::Kind::Wait: {
            auto frames = static_cast<long>(step.seconds * engine::kFrameRate + 0.5);
            for (long f = 0; f < frames; ++f) frame();
            result["wait"] = step.seconds;
            break;
        }
        case ScriptStep::Kind::Press:
            result["press"] = step.button;
            ok = session.PressButton(step.button, &why);
            frame();
            break;
        case ScriptStep::Kind::Stroke:
            result["stroke"] = step.stroke.points.size();
            result["frames"] = PlayStroke(session, step.stroke);
            report.Observe();
            break;
        case ScriptStep::Kind::Solution: {
            result["solution"] = step.level;
            Stroke stroke;
            ok = LoadSolution(step.level, stroke, &why);
            if (ok) {
                result["frames"] = PlayStroke(session, stroke);
                report.Observe();
            }
            break;
        }
        case ScriptStep::Kind::Network:
            engine::Network::SetReachableOverride(step.reachable);
            result["network"] = step.reachable;
            frame();
            break;
    }
    result["ok"] = ok;
    if (!ok) result["error"] = why;
    return result;
}
