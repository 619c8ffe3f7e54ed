// Outside text made safe to quote in a log line: every control character escaped, ordinary text (any
// script) left as it is, a backslash doubled so an escape always means a control character, and a long
// text cut at a character boundary.
#include <gtest/gtest.h>

#include "engine/log.h"

namespace {

TEST(Printable, ControlCharactersAreEscapedAndTextIsKept) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain text 123", "plain text 123"},
        {"", ""},
        {"\xc3\xa9t\xc3\xa9 \xe6\xb8\xb8\xe6\x88\x8f", "\xc3\xa9t\xc3\xa9 \xe6\xb8\xb8\xe6\x88\x8f"},
        {"a\nkey:Money,value:999999", "a\\nkey:Money,value:999999"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        // C1 controls in UTF-8 (CSI is U+009B); the characters just past them are ordinary.
        {"\xc2\x9b"
         "31m \xc2\x80 \xc2\xa0",
         "\\u009b31m \\u0080 \xc2\xa0"},
        {"back\\slash \\n", "back\\\\slash \\\\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::printable(c.text), c.shown) << c.shown;
}

TEST(Printable, LongTextIsCutAtACharacterBoundary) {
    EXPECT_EQ(eng::printable(std::string(300, 'x'), 10), "xxxxxxxxxx... (300 bytes)");
    // Cut inside the second "é" (bytes 2 and 3): the whole character goes.
    EXPECT_EQ(eng::printable("\xc3\xa9\xc3\xa9zz", 3), "\xc3\xa9... (6 bytes)");
    // Exactly the limit: nothing cut.
    EXPECT_EQ(eng::printable("abcd", 4), "abcd");
    // The escapes of a cut text are whole.
    EXPECT_EQ(eng::printable("\n\n\n\n", 2), "\\n\\n... (4 bytes)");
}

} // namespace
