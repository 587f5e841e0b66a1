#pragma once
// The unqualified name of a type, as the compiler spells it (no namespace, no templates).
#include <string>
#include <string_view>

namespace engine {

template <class T>
std::string TypeName() {
    std::string_view f = __PRETTY_FUNCTION__;  // "... [with T = Name; ...]"
    auto start = f.find("T = ");
    if (start == std::string_view::npos) return "Unknown";
    start += 4;
    auto end = f.find_first_of(";]", start);
    std::string_view name = f.substr(start, end - start);
    if (auto colon = name.rfind("::"); colon != std::string_view::npos)
        name = name.substr(colon + 2);
    return std::string(name);
}

}  // namespace engine
