/*
 * Looks up integer values straight from the files, with no fetch or activation step. GetLong
 * builds the merged object afresh on each call, so an edited file shows at the next one. A mutex
 * guards the directory and the test override and stays held through the file reads.
 */
#include "engine/services/RemoteConfig.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "engine/content/Resources.h"
#include "engine/services/internal/JsonObjectText.h"

namespace engine {

namespace {
// The fetch runs on a worker thread while the main thread may set the data dir.
std::mutex g_mutex;
std::filesystem::path g_remoteDir;
std::optional<nlohmann::json> g_remoteOverride;
}  // namespace

void RemoteConfig::SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_remoteDir = dir;
}

void RemoteConfig::SetOverrideForTesting(std::optional<nlohmann::json> values) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_remoteOverride = std::move(values);
}

int64_t RemoteConfig::GetLong(const std::string& key) {
    nlohmann::json values;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // An override replaces both files outright, so a key it lacks counts as missing.
        if (g_remoteOverride) {
            values = *g_remoteOverride;
        } else {
            values =
                ParseJsonObject("remote_config.json", Resources::ReadText("remote_config.json"));
            if (!g_remoteDir.empty()) {
                std::ifstream in(g_remoteDir / "remote_config.json");
                if (in) {
                    std::string text((std::istreambuf_iterator<char>(in)), {});
                    values.update(ParseJsonObject("remote_config.json (data dir)", text));
                }
            }
        }
    }
    auto it = values.find(key);
    if (it == values.end()) throw std::runtime_error("no remote value \"" + key + "\"");
    // A number above INT64_MAX, such as 9223372036854775808, parses as unsigned and passes the
    // integer test, hence the second check. 3.0 and the text "3" are refused.
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
        throw std::runtime_error("remote value \"" + key + "\" is not an integer");
    return it->get<int64_t>();
}

}  // namespace engine
