/*
 * Opens the C library and binds one function it has and two it lacks, then tries a library that
 * does not exist. A failed bind shows as a pointer that is still null, and missing() joins the
 * failed names in bind order.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/platform/SharedLibrary.h"

using namespace engine;

namespace {

TEST(SharedLibraryTest, BindsWhatTheLibraryHasAndNamesWhatItLacks) {
    SharedLibrary libc("libc.so.6");
    ASSERT_TRUE(libc.ok()) << libc.error();
    decltype(&std::strlen) length = nullptr;
    int (*absent)(int) = nullptr;
    int (*alsoAbsent)(int) = nullptr;
    libc.Bind(length, "strlen");
    libc.Bind(absent, "inkguard_no_such_function");
    libc.Bind(alsoAbsent, "inkguard_nor_this");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("seven!!"), 7u);
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(libc.missing(), "inkguard_no_such_function, inkguard_nor_this");

    SharedLibrary none("libinkguard-no-such-library.so.0");
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.error().find("libinkguard-no-such-library.so.0"), std::string::npos)
        << none.error();
    int (*fn)(int) = nullptr;
    // Binding is allowed even though the library did not open.
    none.Bind(fn, "anything");
    EXPECT_EQ(fn, nullptr);
}

}  // namespace
