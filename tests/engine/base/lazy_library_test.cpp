// Libraries opened on first use: nothing is opened until a symbol is asked for, a missing library gives
// null symbols and one log line naming it however often it is asked, and a present one gives its
// functions, callable.
#include <gtest/gtest.h>

#include <zlib.h>

#include "base/lazy_library.h"
#include "engine/log.h"

namespace eng {
namespace {

int logLinesContaining(const std::string& text) {
    int count = 0;
    for (const std::string& line : logLines())
        count += line.find(text) != std::string::npos;
    return count;
}

TEST(LazyLibrary, AMissingLibraryGivesNullSymbolsAndOneLogLine) {
    clearLogLines();
    LazyLibrary library("libtd-no-such-library.so.9", "testing");
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(logLinesContaining("libtd-no-such-library.so.9"), 0) << "nothing is tried before first use";
    EXPECT_EQ(library.symbol("anything"), nullptr);
    EXPECT_EQ(library.symbol("anything_else"), nullptr);
    EXPECT_FALSE(library.available());
    EXPECT_NE(library.whyNot().find("libtd-no-such-library.so.9"), std::string::npos);
    EXPECT_EQ(logLinesContaining("testing: cannot load libtd-no-such-library.so.9"), 1);
}

TEST(LazyLibrary, APresentLibraryGivesItsFunctions) {
    clearLogLines();
    LazyLibrary library("libz.so.1", "testing");
    EXPECT_FALSE(library.isOpen());
    auto crc = lazySymbol<decltype(&::crc32)>(library, "crc32");
    ASSERT_NE(crc, nullptr);
    EXPECT_TRUE(library.isOpen());
    const unsigned char text[] = "123456789";
    EXPECT_EQ(crc(0, text, 9), 0xCBF43926u) << "the standard check value of CRC-32";
    EXPECT_EQ(library.symbol("td_no_such_function"), nullptr);
    EXPECT_EQ(logLinesContaining("libz.so.1 has no td_no_such_function"), 1);
    EXPECT_TRUE(library.whyNot().empty());
}

} // namespace
} // namespace eng
