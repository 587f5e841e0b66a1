#pragma once
// Names of the scene's layers (0 to 31), so that templates and settings can refer to layers by
// name. "Default" is layer 0; a game names its own layers once, at start-up, next to the
// constants its code uses.
#include <optional>
#include <string>

namespace engine {

class LayerNames {
public:
    static constexpr int kCount = 32;

    /// Gives `layer` (0 to 31) the name `name`; defining a name again moves it.
    static void Define(const std::string& name, int layer);
    /// The layer of a name; empty for a name never defined.
    static std::optional<int> Find(const std::string& name);
    /// Every defined name, ordered by layer then name, separated by ", " (for messages).
    static std::string List();
};

}  // namespace engine
