#pragma once
// Reading a settings file's text as one JSON object, for the services' sources only.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentJson.h"
#include "engine/content/Template.h"
#include "engine/platform/Log.h"

namespace engine {

/// The object in `text`; an empty object when the text is missing, not JSON or not an object
/// (the fault is logged, naming `what`).
inline nlohmann::json ParseJsonObject(const std::string& what,
                                      const std::optional<std::string>& text) {
    if (!text) return nlohmann::json::object();
    try {
        auto j = ParseJsonFile(what, *text);
        if (j.is_object()) return j;
        Log::Error(what + ": expected a JSON object at the root");
    } catch (const ContentError& e) {
        Log::Error(e.what());
    }
    return nlohmann::json::object();
}

}  // namespace engine
