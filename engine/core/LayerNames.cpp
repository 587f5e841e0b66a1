/*
 * Keeps one process-wide table from layer name to number, which Define fills and Find and List
 * read.
 */
#include "engine/core/LayerNames.h"

#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
std::map<std::string, int>& Names() {
    // Built on first use, so Define also works during static initialisation elsewhere.
    static std::map<std::string, int> names = {{"Default", 0}};
    return names;
}
}  // namespace

void LayerNames::Define(const std::string& name, int layer) {
    if (layer < 0 || layer >= kCount)
        throw std::out_of_range("layer " + std::to_string(layer) + " is not in 0..31");
    Names()[name] = layer;
}

std::optional<int> LayerNames::Find(const std::string& name) {
    auto it = Names().find(name);
    if (it == Names().end()) return std::nullopt;
    return it->second;
}

std::string LayerNames::List() {
    // The map is sorted by name; pairs re-sort it by layer and keep several names of one layer.
    std::set<std::pair<int, std::string>> ordered;
    for (auto& [name, layer] : Names()) ordered.emplace(layer, name);
    std::string list;
    for (auto& [layer, name] : ordered) list += (list.empty() ? "" : ", ") + name;
    return list;
}

}  // namespace engine
