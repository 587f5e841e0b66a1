/*
 * Accepts an address by its scheme, the character after it and a scan of all its bytes; nothing is
 * parsed further.
 */
#include "engine/platform/WebUrl.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
// Only text is lowered, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}
}  // namespace

bool IsWebUrl(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Unsigned, or bytes from 0x80 up could be negative and count as control characters.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

}  // namespace engine
