/*
 * Answers lookups by name in the one process-wide table that Register fills; an unknown name gives
 * null or an empty result rather than an error.
 */
#include "engine/content/TypeRegistry.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const TypeRegistry::TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    // Points into the map's own node, so registering further types leaves it valid.
    return it == types_.end() ? nullptr : &it->second;
}

const TypeRegistry::FieldInfo* TypeRegistry::FindField(const std::string& type,
                                                       const std::string& field) const {
    const TypeInfo* info = Find(type);
    if (!info) return nullptr;
    auto it = info->fields.find(field);
    return it == info->fields.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::FieldInfo::EnumNames() const {
    std::vector<std::string> out;
    if (enumValues)
        for (auto& [name, value] : *enumValues) out.push_back(name);
    return out;
}

std::string TypeRegistry::FieldInfo::EnumName(int value) const {
    // The first match wins: if two names share a value, the earlier in the list is returned.
    if (enumValues)
        for (auto& [name, v] : *enumValues)
            if (v == value) return name;
    return "";
}

std::vector<std::string> TypeRegistry::Names() const {
    // Needs no sort, as std::map iterates its keys in order.
    std::vector<std::string> out;
    for (auto& [k, v] : types_) out.push_back(k);
    return out;
}

}  // namespace engine
