#pragma once
// One line of text as it is typed into a row of the editor's panel: the text, a caret between
// two characters, and a selection (all of it after Ctrl+A, or what Shift and the arrows took).
// Positions are byte offsets into the UTF-8 text, always at the start of a character.
#include <cstddef>
#include <string>

namespace editor {

class TextField {
public:
    /// `limit`: the most characters the field takes, kept by Paste (0: no limit). Typed text
    /// is never cut: a field typed past its limit says why when it is checked.
    explicit TextField(std::string text = "", size_t limit = 0);

    const std::string& text() const { return text_; }
    size_t caret() const { return caret_; }
    size_t limit() const { return limit_; }
    bool hasSelection() const { return anchor_ != caret_; }
    /// The selection's first and one-past-last byte (both the caret when nothing is selected).
    size_t selectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t selectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    std::string Selected() const;

    /// Typed text, in place of the selection, at the caret.
    void Insert(const std::string& utf8);
    /// The selection, or else the character before (Backspace) or after (Delete) the caret.
    void Backspace();
    void Delete();
    /// The caret one character on, or to either end; with `extend` the selection grows from
    /// where it was, without it a selection collapses (Left and Right to its own edge).
    void Left(bool extend = false);
    void Right(bool extend = false);
    void Home(bool extend = false);
    void End(bool extend = false);
    void SelectAll();
    /// The selection taken out of the text (empty when nothing is selected).
    std::string Cut();
    /// A pasted text, on one line (line breaks and tabs become spaces), in place of the
    /// selection; only as much of it as the limit leaves room for. Returns how many of its
    /// characters did not fit.
    size_t Paste(const std::string& utf8);

private:
    size_t Prev(size_t at) const;
    size_t Next(size_t at) const;
    void Move(size_t to, bool extend);
    void EraseSelection();

    std::string text_;
    size_t caret_ = 0, anchor_ = 0;
    size_t limit_ = 0;
};

}  // namespace editor
