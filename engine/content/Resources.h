#pragma once
// Where content lives: the content dir (shipped text files) and the generated dir (sounds and
// hint pictures made at build time). Resource names are relative paths below either.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The two dirs a game's resources come from. An installed game keeps both in one folder.
struct ContentDirs {
    std::filesystem::path content;
    std::filesystem::path generated;
};

class Resources {
public:
    /// Both empty until set: no resource resolves then.
    static const std::filesystem::path& contentDir();
    static const std::filesystem::path& generatedDir();
    static void setContentDir(std::filesystem::path dir);
    static void setGeneratedDir(std::filesystem::path dir);

    /// The name of the file a build tree writes next to its executable to say where its
    /// content and generated dirs are (lines "content=DIR" and "generated=DIR", a relative
    /// DIR taken from the file's own folder).
    static constexpr const char* kBuildTreeFile = "inkguard-dirs.txt";

    /// Where the game whose executable lives in `exeDir` finds its resources:
    /// `exeDir / installed` (for example "../share/inkguard") when it holds scene.json, as an
    /// installed game does wherever its prefix was moved; else the dirs named by a
    /// kBuildTreeFile in `exeDir` when its content dir holds scene.json; else nothing.
    static std::optional<ContentDirs> Locate(const std::filesystem::path& exeDir,
                                             const std::filesystem::path& installed);

    /// The file for a resource name: content dir first, then generated dir; trying the name as
    /// given and then with each extension in `extensions` appended. Names that climb out of the
    /// dirs ("..", absolute paths) are refused.
    static std::optional<std::filesystem::path> Resolve(
        const std::string& name, std::initializer_list<const char*> extensions = {});
    /// The text of a resource ("ui_text_data" finds ui_text_data.json); empty optional if missing.
    static std::optional<std::string> ReadText(const std::string& name);
};

}  // namespace engine
