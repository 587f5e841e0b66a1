#pragma once
// How much room a text takes when the renderer draws it in the UI font, for layouts and their
// checks.
#include <string>

namespace engine {

struct TextExtent {
    int width = 0;       // pixels, on one line
    int lineHeight = 0;  // pixels from one wrapped line to the next
};

/// `text` set on one line in the UI font (bold or regular) at `pixels` high; {0, 0} (logged)
/// when the font cannot be opened.
TextExtent MeasureText(const std::string& text, int pixels, bool bold);

/// How many lines `text` takes wrapped to `width` pixels, as the renderer wraps a label; 0
/// (logged) when the font cannot be opened, and 0 for no text.
int WrappedLines(const std::string& text, int pixels, bool bold, int width);

}  // namespace engine
