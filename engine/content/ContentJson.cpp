#include "engine/content/ContentJson.h"

#include <cstdio>

#include "engine/content/Template.h"

namespace engine {

using nlohmann::json;

namespace {

struct TooDeep {};

// The length of the UTF-8 sequence starting at `s[i]`, or 0 when it is not a valid one.
size_t SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t n;
    unsigned min;
    if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    unsigned code = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// Appends `text` up to `room` bytes, never splitting a character; false when it was cut.
bool AppendWithin(std::string& out, std::string_view text, size_t room) {
    if (text.size() <= room) {
        out += text;
        return true;
    }
    size_t end = 0;
    while (end < text.size()) {
        size_t n = SequenceLength(text, end);
        if (n == 0) n = 1;
        if (end + n > room) break;
        end += n;
    }
    out += text.substr(0, end);
    return false;
}

// Renders `v` into `out` until it holds `limit` bytes; false once the value did not fit.
bool Render(const json& v, std::string& out, size_t limit, int depth) {
    if (out.size() >= limit || depth > kMaxJsonDepth) return false;
    if (v.is_array() || v.is_object()) {
        out += v.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ',';
            first = false;
            if (v.is_object()) {
                if (!AppendWithin(
                        out, json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace),
                        limit - std::min(limit, out.size())))
                    return false;
                out += ':';
            }
            if (!Render(*it, out, limit, depth + 1)) return false;
        }
        out += v.is_array() ? ']' : '}';
        return out.size() <= limit;
    }
    std::string scalar = v.dump(-1, ' ', false, json::error_handler_t::replace);
    return AppendWithin(out, scalar, limit - std::min(limit, out.size()));
}

// Whether any array or object of the text opens inside kMaxJsonDepth others, as the parser
// would count them: brackets inside strings do not count. Where the text stops being JSON the
// count may go wrong, but the parser stops there too.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (depth >= kMaxJsonDepth) return true;
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<json> TryParseJson(std::string_view text, std::string* why) {
    // The plain parser is much the faster; text that nests too deep is parsed with a guard,
    // which stops at the first container too deep, or at a fault before it.
    if (!NestsTooDeep(text)) {
        try {
            return json::parse(text.begin(), text.end());
        } catch (const json::exception&) {
            // The guarded parse below gives the reason, word for word as always.
        }
    }
    json::parser_callback_t guard = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start ||
             event == json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    std::string reason;
    try {
        return json::parse(text.begin(), text.end(), guard);
    } catch (const TooDeep&) {
        reason = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const json::exception& e) {
        // The library's text quotes the bytes it last read, which need not be valid UTF-8.
        reason = e.what();
        if (auto bracket = reason.find("] ");
            reason.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos)
            reason = reason.substr(bracket + 2);
        std::string shown;
        if (!AppendWithin(shown, OneLine(reason), 160)) shown += "...";
        reason = shown;
    }
    if (why) *why = reason;
    return std::nullopt;
}

json ParseJsonFile(const std::string& name, std::string_view text) {
    std::string why;
    std::optional<json> parsed = TryParseJson(text, &why);
    if (!parsed) throw ContentError(name + ": not valid JSON: " + why);
    return std::move(*parsed);
}

std::string Preview(const json& value, size_t limit) {
    std::string out;
    if (Render(value, out, limit, 0)) return out;
    std::string cut;
    AppendWithin(cut, out, limit > 3 ? limit - 3 : 0);
    return cut + "...";
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out += text.substr(i, n);
            i += n;
        }
    }
    return out;
}

std::string OneLine(std::string_view text) {
    std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (char c : valid) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        }
    }
    return out;
}

}  // namespace engine
