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

// Lines counted as the renderer wraps a label: at spaces, and inside a word too long for a line.
TEST(TextMetricsTest, CountsTheLinesOfAWrappedText) {
    const std::string words = "Keep the little one safe until the countdown ends";
    const int oneLine = MeasureText(words, 40, false).width;
    EXPECT_EQ(WrappedLines(words, 40, false, oneLine + 10), 1);
    EXPECT_EQ(WrappedLines(words, 40, false, oneLine / 2 + 40), 2);
    EXPECT_GE(WrappedLines(words, 40, false, oneLine / 4), 4);
    const std::string name = "a_level_name_with_no_spaces_at_all";
    EXPECT_GE(WrappedLines(name, 40, true, MeasureText(name, 40, true).width / 3 + 10), 3);
    EXPECT_EQ(WrappedLines("", 40, false, 100), 0);
}

}  // namespace
