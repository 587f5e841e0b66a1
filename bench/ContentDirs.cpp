// Every benchmark reads this checkout's content and this build's generated files, as the game
// does in its build tree.
#include "engine/content/Resources.h"

namespace {

[[maybe_unused]] const bool kContentDirs = [] {
    engine::Resources::setContentDir(INKGUARD_CONTENT_DIR);
    engine::Resources::setGeneratedDir(INKGUARD_GENERATED_DIR);
    return true;
}();

}  // namespace
