// Every test reads this checkout's content and this build's generated files, as the game does in
// its build tree; tests that need other files swap the content dir for their own.
#include <gtest/gtest.h>

#include "engine/content/Resources.h"

namespace {

class ContentDirs : public ::testing::Environment {
public:
    void SetUp() override {
        engine::Resources::setContentDir(INKGUARD_CONTENT_DIR);
        engine::Resources::setGeneratedDir(INKGUARD_GENERATED_DIR);
    }
};

[[maybe_unused]] ::testing::Environment* const kContentDirs =
    ::testing::AddGlobalTestEnvironment(new ContentDirs);

}  // namespace
