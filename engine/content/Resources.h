#pragma once
// Where content lives: the content dir (shipped text files) and the generated dir (sounds and
// hint pictures made at build time). Resource names are relative paths below either.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    static const std::filesystem::path& contentDir();
    static const std::filesystem::path& generatedDir();
    static void setContentDir(std::filesystem::path dir);
    static void setGeneratedDir(std::filesystem::path dir);

    /// The file for a resource name: content dir first, then generated dir; trying the name as
    /// given and then with each extension in `extensions` appended. Names that climb out of the
    /// dirs ("..", absolute paths) are refused.
    static std::optional<std::filesystem::path> Resolve(
        const std::string& name, std::initializer_list<const char*> extensions = {});
    /// The text of a resource ("ui_text_data" finds ui_text_data.json); empty optional if missing.
    static std::optional<std::string> ReadText(const std::string& name);
};

}  // namespace engine
