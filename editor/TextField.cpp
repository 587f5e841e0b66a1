/*
 * Edits one line of UTF-8 text through two byte offsets, the caret and the anchor, with the
 * selection lying between them. Typing, deleting, cutting and pasting all go through
 * EraseSelection, which brings the two together again. Prev and Next step over whole characters,
 * which keeps the offsets off the middle of one.
 */
#include "editor/TextField.h"

#include "editor/LevelDocument.h"

namespace editor {

namespace {

// Bytes after a character's first have the form 10xxxxxx: in "é" (C3 A9) only A9 matches.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TextField::TextField(std::string text, size_t limit)
    : text_(std::move(text)), caret_(text_.size()), anchor_(caret_), limit_(limit) {}

std::string TextField::Selected() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

size_t TextField::Prev(size_t at) const {
    if (at == 0) return 0;
    --at;
    while (at > 0 && Continues(text_[at])) --at;
    return at;
}

size_t TextField::Next(size_t at) const {
    if (at >= text_.size()) return text_.size();
    ++at;
    while (at < text_.size() && Continues(text_[at])) ++at;
    return at;
}

void TextField::Move(size_t to, bool extend) {
    caret_ = to;
    if (!extend) anchor_ = caret_;
}

// With nothing selected this erases zero bytes, so callers need not check.
void TextField::EraseSelection() {
    size_t from = selectionStart();
    text_.erase(from, selectionEnd() - from);
    caret_ = anchor_ = from;
}

void TextField::Insert(const std::string& utf8) {
    EraseSelection();
    text_.insert(caret_, utf8);
    caret_ = anchor_ = caret_ + utf8.size();
}

void TextField::Backspace() {
    // Selects the character before the caret, then erases it as a selection; at the start nothing
    // is selected or erased.
    if (!hasSelection()) anchor_ = Prev(caret_);
    EraseSelection();
}

void TextField::Delete() {
    if (!hasSelection()) anchor_ = Next(caret_);
    EraseSelection();
}

void TextField::Left(bool extend) {
    Move(hasSelection() && !extend ? selectionStart() : Prev(caret_), extend);
}

void TextField::Right(bool extend) {
    Move(hasSelection() && !extend ? selectionEnd() : Next(caret_), extend);
}

void TextField::Home(bool extend) { Move(0, extend); }

void TextField::End(bool extend) { Move(text_.size(), extend); }

void TextField::SelectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

std::string TextField::Cut() {
    std::string out = Selected();
    EraseSelection();
    return out;
}

size_t TextField::Paste(const std::string& utf8) {
    std::string line;
    for (char c : utf8) {
        // Dropping '\r' makes "\r\n" one space, not two.
        if (c == '\r') continue;
        line += c == '\n' || c == '\t' ? ' ' : c;
    }
    EraseSelection();
    size_t total = Characters(line);
    if (limit_ > 0) {
        // Typed text may already exceed the limit, and the unsigned difference would wrap. With
        // limit 5, 3 characters kept and 4 pasted, room is 2 and 2 is returned.
        size_t room = limit_ > Characters(text_) ? limit_ - Characters(text_) : 0;
        size_t end = 0;
        for (size_t kept = 0; end < line.size() && kept < room; ++kept) {
            ++end;
            while (end < line.size() && Continues(line[end])) ++end;
        }
        line.resize(end);
    }
    Insert(line);
    return total - Characters(line);
}

}  // namespace editor
