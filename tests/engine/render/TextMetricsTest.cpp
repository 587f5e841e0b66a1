#include <gtest/gtest.h>

#include "engine/render/TextMetrics.h"

using namespace engine;

namespace {

// Measured in the renderer's own font: longer or bolder text is wider, size scales it.
TEST(TextMetricsTest, MeasuresInTheUiFont) {
    TextExtent word = MeasureText("Watch", 50, false);
    TextExtent longer = MeasureText("Watch a video", 50, false);
    TextExtent bold = MeasureText("Watch", 50, true);
    TextExtent big = MeasureText("Watch", 100, false);
    EXPECT_GT(word.width, 0);
    EXPECT_GT(longer.width, word.width);
    EXPECT_GT(bold.width, word.width);
    EXPECT_NEAR(big.width, 2 * word.width, 0.1 * word.width);
    EXPECT_GE(word.lineHeight, 50);
    EXPECT_LE(word.lineHeight, 75);
    EXPECT_EQ(MeasureText("", 50, false).width, 0);
}

}  // namespace
