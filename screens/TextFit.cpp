/*
 * Measures texts against a label's rectangle and leaves the label unchanged. The size search and
 * the line count share one wrapping rule, so they agree on where lines break at a given size.
 */
#include "screens/TextFit.h"

#include <algorithm>

#include "engine/render/TextMetrics.h"
#include "engine/ui/RectTransform.h"

namespace {

// Of the rectangle's width, what a line is measured against.
constexpr float kRoom = 0.94f;

engine::Rect RectOf(const engine::Label& label) {
    auto* rt = label.gameObject().GetComponent<engine::RectTransform>();
    return rt ? rt->ReferenceRect() : engine::Rect{};
}

int Lines(const engine::Label& label, const std::string& text, int size, float width) {
    return engine::WrappedLines(text, size, label.bold, static_cast<int>(width * kRoom));
}

}  // namespace

std::string ShownName(const std::string& name) {
    std::string shown = name;
    std::replace(shown.begin(), shown.end(), '_', ' ');
    return shown;
}

int FittingFontSize(const engine::Label& label, const std::string& text, int largest,
                    int smallest) {
    const engine::Rect r = RectOf(label);
    if (r.width <= 0 || r.height <= 0) return largest;
    // Each step takes off a sixteenth of the size, at least 1. From 40 down to 30 it tries 40, 38,
    // 36, 34 and 32, then returns 30 unmeasured, so at that size the text may still overflow.
    for (int size = largest; size > smallest; size -= std::max(1, size / 16)) {
        const int lineHeight = engine::MeasureText(text, size, label.bold).lineHeight;
        if (static_cast<float>(Lines(label, text, size, r.width) * lineHeight) <= r.height)
            return size;
    }
    return smallest;
}

int LinesIn(const engine::Label& label, const std::string& text) {
    return Lines(label, text, label.fontSize, RectOf(label).width);
}

int LineHeight(const engine::Label& label) {
    return engine::MeasureText("A", label.fontSize, label.bold).lineHeight;
}
