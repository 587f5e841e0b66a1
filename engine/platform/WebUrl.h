#pragma once
// The one check for addresses the game may hand to the browser or fetch itself.
#include <string_view>

namespace engine {

/// True for an http:// or https:// address (any letter case) with a host and no spaces or
/// control characters.
bool IsWebUrl(std::string_view url);

}  // namespace engine
