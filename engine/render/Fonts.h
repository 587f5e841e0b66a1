#pragma once
// The UI fonts: DejaVu Sans and DejaVu Sans Bold, as the fonts-dejavu-core package installs them.
// Text is part of every screen, so a command that draws checks for them before it starts.
#include <filesystem>
#include <string>

namespace engine {

class Fonts {
public:
    /// The file of the regular or the bold UI font.
    static std::filesystem::path Path(bool bold);
    /// Empty when both fonts can be read; else one line naming the font that cannot be and the
    /// package that provides it.
    static std::string Missing();
    /// Looks for the fonts in `dir` from now on (tests); an empty path restores the system's.
    static void SetDirectoryForTesting(const std::filesystem::path& dir);
};

}  // namespace engine
