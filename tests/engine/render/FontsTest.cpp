// Text is on every screen: a font that is not there is named before anything draws.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/render/Fonts.h"
#include "tests/engine/platform/TestSupport.h"

namespace {

using engine::Fonts;

// Walks one folder through three states, empty, a broken regular font, and a good regular font
// without the bold one, and keeps what Missing() says in each.
TEST(FontsTest, MissingOrUnreadableFontIsNamedWithItsPackage) {
    ASSERT_EQ(Fonts::Missing(), "") << "the build machine has fonts-dejavu-core";
    TempDir dir;
    Fonts::SetDirectoryForTesting(dir.path());
    std::string none = Fonts::Missing();
    // The file exists under the right name, so only a check of its contents can reject it.
    std::ofstream(dir.path() / "DejaVuSans.ttf") << "<html>not a font</html>";
    std::string garbage = Fonts::Missing();
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               dir.path() / "DejaVuSans.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    std::string noBold = Fonts::Missing();
    // Back to the usual folder before the checks, since the last one expects nothing to be missing
    // again.
    Fonts::SetDirectoryForTesting({});

    EXPECT_NE(none.find((dir.path() / "DejaVuSans.ttf").string()), std::string::npos) << none;
    EXPECT_NE(none.find("fonts-dejavu-core"), std::string::npos) << none;
    EXPECT_NE(garbage.find("DejaVuSans.ttf"), std::string::npos) << garbage;
    EXPECT_NE(noBold.find("DejaVuSans-Bold.ttf"), std::string::npos) << noBold;
    EXPECT_EQ(Fonts::Missing(), "");
}

}  // namespace
