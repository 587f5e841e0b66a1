#pragma once
// Texts of the player's own making (a level's name, its question) in labels laid out for the
// game's own: measured in the UI font, in reference pixels.
#include <string>

#include "engine/ui/Label.h"

/// A level's name as a player reads it: the spaces its maker typed (stored as `_`) shown again.
std::string ShownName(const std::string& name);

/// The largest font size from `largest` down to `smallest` at which `text`, wrapped to the
/// label's rectangle, stays inside it (with a little room: the window rounds sizes and
/// widths); `smallest` when none does.
int FittingFontSize(const engine::Label& label, const std::string& text, int largest, int smallest);

/// How many lines `text` takes in the label as it is (its font size, its rectangle's width).
int LinesIn(const engine::Label& label, const std::string& text);

/// From one line of the label's text to the next.
int LineHeight(const engine::Label& label);
