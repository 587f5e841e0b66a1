/*
 * Keeps one process-wide table of component types, built on first use and searched by name.
 */
#include "engine/content/TypeRegistry.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const TypeRegistry::TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    // Map nodes don't move, so this pointer survives later registrations.
    return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : types_) out.push_back(k);
    return out;
}

}  // namespace engine
