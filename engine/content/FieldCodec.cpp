/*
 * Turns JSON values from templates into typed fields, refusing what does not fit. The low-level
 * checks only return false or nullopt; the readers built on them call ctx.Fail with a phrase for
 * what was expected and the offending value. Code after a Fail relies on it not returning, since
 * it goes straight on to use the value. Readers of nested values bracket each step with Enter and
 * Leave, which keeps the context's pointer on the value being read.
 */
#include "engine/content/FieldCodec.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/LayerNames.h"

namespace engine {

using nlohmann::json;

// Leaves `out` untouched on failure. Numeric strings are refused, not converted.
bool FieldNumber(const json& j, double& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    if (!(v >= -kMaxFieldNumber && v <= kMaxFieldNumber)) return false;  // NaN fails too
    out = v;
    return true;
}

bool FieldInteger(const json& j, long long min, long long max, long long& out) {
    // Must be tested first: is_number_integer is also true for unsigned values, and one above the
    // long long range would not survive the signed read. A negative `max` is ruled out before the
    // cast, which would turn -1 into a huge limit. A value written as 3.0 is a float and is
    // refused.
    if (j.is_number_unsigned()) {
        auto v = j.get<unsigned long long>();
        if (max < 0 || v > static_cast<unsigned long long>(max)) return false;
        out = static_cast<long long>(v);
    } else if (j.is_number_integer()) {
        out = j.get<long long>();
    } else {
        return false;
    }
    // On false `out` may already hold the value that is out of range.
    return out >= min && out <= max;
}

std::string Range::Expected(bool integer) const {
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", v);
        return std::string(text);
    };
    std::string kind = integer ? "an integer" : "a number";
    // A `max` at the field limit counts as no upper bound: min 0 gives "a number of 0 or more",
    // while 1 to 10 gives "a number from 1 to 10".
    if (max >= kMaxFieldNumber && min > -kMaxFieldNumber)
        return kind + (aboveMin ? " above " + number(min) : " of " + number(min) + " or more");
    return kind + " from " + number(min) + " to " + number(max);
}

namespace {
// An array of min to max numbers, each within the field range, read into `out` as floats.
bool AllNumbers(const json& j, size_t minN, size_t maxN, float* out = nullptr) {
    // The size is checked before anything is written, so `out` needs room for maxN floats.
    // Elements the array does not supply keep the caller's values, which is how optional
    // components get their defaults.
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        double v = 0;
        if (!FieldNumber(j[i], v)) return false;
        if (out) out[i] = static_cast<float>(v);
    }
    return true;
}

// "#ff8000" gives 255, 128, 0 and alpha 255. Each digit is checked beforehand because strtol would
// accept signs and spaces and stop quietly at a bad character.
bool ParseHex(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    auto byte = [&](size_t at) {
        return static_cast<int>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16));
    };
    out = Color::Bytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
    return true;
}
}  // namespace

void OnlyKeys(const json& j, const std::set<std::string>& allowed, const std::string& what,
              FieldContext& ctx) {
    for (auto& [key, value] : j.items()) {
        if (allowed.count(key)) continue;
        std::string list;
        for (auto& k : allowed) list += (list.empty() ? "" : ", ") + k;
        ctx.Fail(what + " with only " + list, j);
    }
}

std::string RequiredString(const json& j, const char* key, const std::string& what,
                           FieldContext& ctx) {
    // contains is false for anything but an object, and it guards j[key]: on a const json,
    // indexing a key that is absent is undefined behaviour.
    if (!j.contains(key) || !j[key].is_string())
        ctx.Fail(what + " with a \"" + key + "\" string", j);
    return j[key].get<std::string>();
}

std::optional<int> ParseLayer(const json& j) {
    if (j.is_number_integer()) {
        long long layer = 0;
        if (FieldInteger(j, 0, LayerNames::kCount - 1, layer)) return static_cast<int>(layer);
        return std::nullopt;
    }
    if (j.is_string()) return LayerNames::Find(j.get<std::string>());
    return std::nullopt;
}

std::string LayerExpectation() { return "a layer (0 to 31, or one of " + LayerNames::List() + ")"; }

// A null result means the template said null; a path that finds nothing fails instead.
SceneObject* ReadObjectPath(const json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) ctx.Fail("an object path (string) or null", j);
    SceneObject* o = ctx.FindObject(j.get<std::string>());
    if (!o) ctx.Fail("the path of an object in this template", j);
    return o;
}

void FieldCodec<Vec2>::Read(const json& j, Vec2& out, FieldContext& ctx) {
    float v[2];
    if (!AllNumbers(j, 2, 2, v)) ctx.Fail("[x, y]", j);
    out = {v[0], v[1]};
}

void FieldCodec<Vec3>::Read(const json& j, Vec3& out, FieldContext& ctx) {
    float v[3] = {0, 0, 0};
    if (!AllNumbers(j, 2, 3, v)) ctx.Fail("[x, y] or [x, y, z]", j);
    out = {v[0], v[1], v[2]};
}

void FieldCodec<Rect>::Read(const json& j, Rect& out, FieldContext& ctx) {
    float v[4];
    if (!AllNumbers(j, 4, 4, v)) ctx.Fail("[x, y, width, height]", j);
    out = {v[0], v[1], v[2], v[3]};
}

void FieldCodec<Color>::Read(const json& j, Color& out, FieldContext& ctx) {
    // A string that is not a hex colour falls through to AllNumbers, which refuses it as no array,
    // so both forms share one error.
    if (j.is_string() && ParseHex(j.get<std::string>(), out)) return;
    float v[4] = {0, 0, 0, 1};
    if (AllNumbers(j, 3, 4, v)) {
        out = {v[0], v[1], v[2], v[3]};
        return;
    }
    ctx.Fail("a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1", j);
}

void FieldCodec<Gradient>::Read(const json& j, Gradient& out, FieldContext& ctx) {
    if (!j.is_array()) {
        Color c;
        FieldCodec<Color>::Read(j, c, ctx);
        // A single colour becomes two equal keys, at both ends of the range.
        out.keys = {{0, c}, {1, c}};
        return;
    }
    if (j.empty()) ctx.Fail("at least one gradient key {\"t\": 0..1, \"color\": ...}", j);
    out.keys.clear();
    // Starts below the range so that a first key at 0 passes. Equal neighbours pass too: 0, 0.5,
    // 0.5, 1 is accepted, 0.5, 0.4 is not.
    float last = -1;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.Enter(std::to_string(i));
        const json& k = j[i];
        double key = 0;
        if (!k.is_object() || !k.contains("t") || !FieldNumber(k["t"], key) || !k.contains("color"))
            ctx.Fail("a gradient key {\"t\": 0..1, \"color\": ...}", k);
        auto t = static_cast<float>(key);
        if (t < 0 || t > 1 || t < last) ctx.Fail("keys with t in 0..1, in increasing order", k);
        last = t;
        Color c;
        ctx.Enter("color");
        FieldCodec<Color>::Read(k["color"], c, ctx);
        ctx.Leave();
        out.keys.push_back({t, c});
        ctx.Leave();
    }
}

void FieldCodec<TemplateRef>::Read(const json& j, TemplateRef& out, FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) ctx.Fail("a template resource name or null", j);
    try {
        out = Templates::Load(j.get<std::string>());
    } catch (const ContentError& e) {
        // Puts the file and place of the reference in front of the loader's own message, so the
        // error shows both who asked and what went wrong.
        throw ContentError(ctx.file() + ": at " + ctx.pointer() + ": " + e.what());
    }
}

void FieldCodec<std::vector<TemplateRef>>::Read(const json& j, std::vector<TemplateRef>& out,
                                                FieldContext& ctx) {
    if (j.is_array()) {
        std::vector<std::string> names;
        // Names are gathered so Prefetch gets them all before the elements are read. Entries that
        // are not strings are passed over here and left to ReadArray, which gets the whole value.
        for (const json& e : j)
            if (e.is_string()) names.push_back(e.get<std::string>());
        Templates::Prefetch(names);
    }
    ReadArray(j, out, ctx);
}

}  // namespace engine
