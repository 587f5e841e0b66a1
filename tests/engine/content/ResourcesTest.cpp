// Where the executable finds its resources: the installed tree beside it wherever it was moved,
// else the dirs its build tree names; and a resource never resolves against an unset dir.
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/content/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory tree, in which bin stands for the directory of the executable.
// Tests add an installed tree, a build tree file or both, and then ask Locate what it finds.
class ResourcesLocateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests apart when several processes run at once.
        root = fs::temp_directory_path() /
               ("inkguard-locate-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since a stray
        // scene.json would change what Locate finds.
        fs::remove_all(root);
        fs::create_directories(root / "bin");
    }
    void TearDown() override { fs::remove_all(root); }

    // A content dir: a folder holding scene.json.
    fs::path MakeContent(const fs::path& dir) {
        fs::create_directories(root / dir);
        // The stream is a temporary, so the file is closed and written out by the end of the
        // statement.
        std::ofstream(root / dir / "scene.json") << "{}";
        // Canonical because the tests compare paths for equality and the temporary directory may
        // be reached through a symbolic link. The path must exist for this call, so it comes last.
        return fs::canonical(root / dir);
    }
    void WriteBuildTreeFile(const std::string& text) {
        std::ofstream(root / "bin" / Resources::kBuildTreeFile) << text;
    }
    fs::path root;
};

TEST_F(ResourcesLocateTest, InstalledTreeBesideTheExecutableHoldsBothDirs) {
    fs::path share = MakeContent("share/inkguard");
    // The second argument is relative to the first, so this looks in share/inkguard beside bin.
    auto dirs = Resources::Locate(root / "bin", "../share/inkguard");
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->content, share);
    EXPECT_EQ(dirs->generated, share);
}

TEST_F(ResourcesLocateTest, InstalledTreeIsFoundAfterTheWholePrefixMoved) {
    MakeContent("share/inkguard");
    fs::rename(root, root.string() + "-moved");
    // Appends to the last name without adding a separator, unlike the / operator. Updating root
    // also lets TearDown remove the moved tree.
    root += "-moved";
    auto dirs = Resources::Locate(root / "bin", "../share/inkguard");
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->content, fs::canonical(root / "share/inkguard"));
}

TEST_F(ResourcesLocateTest, BuildTreeFileNamesDirsRelativeToItself) {
    fs::path content = MakeContent("src/content");
    fs::create_directories(root / "gen");
    // Covers a comment line and both line endings. If the carriage return stayed on the first
    // value, that directory would not exist and nothing would be found. Paths are taken from bin,
    // where the file lies.
    WriteBuildTreeFile("# written by CMake\ncontent=../src/content\r\ngenerated=../gen\n");
    auto dirs = Resources::Locate(root / "bin", "../share/inkguard");
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->content, content);
    EXPECT_EQ(dirs->generated, fs::canonical(root / "gen"));
}

TEST_F(ResourcesLocateTest, BuildTreeFileMayNameAbsoluteDirsAndOmitTheGeneratedOne) {
    fs::path content = MakeContent("elsewhere/content");
    // With no generated line, the content directory serves for both.
    WriteBuildTreeFile("content=" + content.string() + "\n");
    auto dirs = Resources::Locate(root / "bin", "../share/inkguard");
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->content, content);
    EXPECT_EQ(dirs->generated, content);
}

TEST_F(ResourcesLocateTest, InstalledTreeWinsOverABuildTreeFile) {
    fs::path share = MakeContent("share/inkguard");
    // Both candidates are complete, so the result depends on precedence alone.
    MakeContent("src/content");
    WriteBuildTreeFile("content=../src/content\n");
    auto dirs = Resources::Locate(root / "bin", "../share/inkguard");
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->content, share);
}

struct NoContentCase {
    const char* name;
    const char* buildTreeFile;  // nullptr: none
    bool emptyShareDir;         // a share/inkguard folder without scene.json
};
void PrintTo(const NoContentCase& c, std::ostream* os) { *os << c.name; }

class ResourcesNoContentTest : public ResourcesLocateTest,
                               public ::testing::WithParamInterface<NoContentCase> {};

TEST_P(ResourcesNoContentTest, FindsNothing) {
    if (GetParam().emptyShareDir) fs::create_directories(root / "share/inkguard");
    // The directory exists in every row, so the row that points to it fails only because it holds
    // no scene.json.
    fs::create_directories(root / "src/content");  // no scene.json
    if (GetParam().buildTreeFile) WriteBuildTreeFile(GetParam().buildTreeFile);
    EXPECT_FALSE(Resources::Locate(root / "bin", "../share/inkguard"));
}

// The rows differ in what is lacking: any candidate at all, the scene file in a directory that
// exists, the directory itself, or the content line. In the last row the generated directory
// exists, and that alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourcesNoContentTest,
    ::testing::Values(
        NoContentCase{"NothingBesideTheExecutable", nullptr, false},
        NoContentCase{"ShareDirWithoutScene", nullptr, true},
        NoContentCase{"BuildTreeFileNamesDirWithoutScene", "content=../src/content\n", false},
        NoContentCase{"BuildTreeFileNamesMissingDir", "content=../nowhere\n", false},
        NoContentCase{"BuildTreeFileWithoutContentLine", "generated=../src\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResourcesResolveTest, UnsetDirsResolveNothingEvenIfTheWorkingDirHoldsTheFile) {
    // The two directories and the working directory belong to the whole process, so they are saved
    // here and put back below. The check between uses EXPECT, not ASSERT, so that a failure still
    // reaches the restoring lines.
    fs::path saveContent = Resources::contentDir(), saveGenerated = Resources::generatedDir();
    fs::path cwd = fs::current_path();
    fs::path dir = fs::temp_directory_path() / ("inkguard-resolve-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{}";
    // Joining an empty directory with a file name gives a plain relative path, which the system
    // would look up in the working directory. Having the file there makes such a lookup succeed
    // and the test fail.
    fs::current_path(dir);
    Resources::setContentDir({});
    Resources::setGeneratedDir({});
    EXPECT_FALSE(Resources::Resolve("settings.json"));
    // The process leaves the directory before it is removed below.
    fs::current_path(cwd);
    Resources::setContentDir(saveContent);
    Resources::setGeneratedDir(saveGenerated);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
