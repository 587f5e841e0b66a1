#pragma once
// Reading JSON that comes from files (content, settings, scripts): whatever the bytes, a fault is
// one line naming the file, and nothing recursive can run out of stack on what was read.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// The deepest nesting accepted. Templates need about a dozen levels; deeper input is refused
/// while parsing, so rendering, copying or comparing a value never recurses further than this.
constexpr int kMaxJsonDepth = 128;

/// Parses `text`. Throws ContentError "<name>: not valid JSON: <why>" on a syntax fault, invalid
/// UTF-8, a number beyond the double range or nesting deeper than kMaxJsonDepth.
nlohmann::json ParseJsonFile(const std::string& name, std::string_view text);
/// The same without throwing: nullopt, with the reason ("nested deeper than 128 levels") in
/// `why`, one line of valid UTF-8.
std::optional<nlohmann::json> TryParseJson(std::string_view text, std::string* why);

/// A value as compact JSON for a message: one line, at most about `limit` bytes (longer values
/// end in "..."), cut between characters so the text stays valid UTF-8.
std::string Preview(const nlohmann::json& value, size_t limit = 60);

/// `text` with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
/// ValidUtf8(text) with line breaks, tabs and other control characters written as JSON escapes
/// ("\n", "\u0007"), so that it prints as one line.
std::string OneLine(std::string_view text);

}  // namespace engine
