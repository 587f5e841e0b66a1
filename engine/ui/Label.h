#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

/// Text in the UI font (DejaVu Sans), wrapped to the object's rectangle.
class Label : public Graphic {
public:
    /// Larger text than this would not fit the reference screen twice over.
    static constexpr int kMaxFontSize = 1000;

    std::string text;
    int fontSize = 48;  // reference pixels, 1 to kMaxFontSize
    TextAlign alignment = TextAlign::Center;
    /// The lines are centred in the rectangle's height; a text that takes more than it holds
    /// grows out of both edges, or with growsDown out of the bottom one only, its first line at
    /// the top (a question below a row of buttons).
    bool growsDown = false;
    bool bold = true;

    void setText(std::string t) { text = std::move(t); }
};

}  // namespace engine
