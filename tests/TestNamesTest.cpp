// The test log stays readable: every parameter of a parameterised test prints as words (its
// PrintTo), never as the byte dump GoogleTest falls back to.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

TEST(TestNames, EveryParameterPrintsReadably) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* pipe = ::popen(("'" + self + "' --gtest_list_tests").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string list;
    std::array<char, 4096> buf;
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;)
        list.append(buf.data(), n);
    ASSERT_EQ(::pclose(pipe), 0);
    ASSERT_NE(list.find("GetParam() = "), std::string::npos) << "no parameterised test listed";
    for (size_t at = 0; (at = list.find("-byte object <", at)) != std::string::npos; ++at) {
        size_t line = list.rfind('\n', at) + 1;
        ADD_FAILURE() << "give this parameter a PrintTo: " << list.substr(line, at - line);
    }
}
