#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(EscapeForLog, ControlsAndBrokenBytesBecomeVisibleAndTheRestStays) {
    struct Case {
        std::string given;
        std::string shown;
    };
    const Case cases[] = {
        {"plain ascii: /a?b=1&c", "plain ascii: /a?b=1&c"},
        {"日本語のチョコ", "日本語のチョコ"},
        {"a\nb\r\nc\td", "a\\nb\\r\\nc\\td"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"nul\0here"s, "nul\\x00here"},
        {"del\x7f", "del\\x7f"},
        // C1 controls, written as UTF-8: CSI and NEL.
        {"\xc2\x9b"
         "31m \xc2\x85",
         "\\xc2\\x9b31m \\xc2\\x85"},
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
        // Not UTF-8: a stray continuation, a cut sequence, an overlong slash, a surrogate.
        {"\x80x", "\\x80x"},
        {"\xe3\x81", "\\xe3\\x81"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf0\x9f\x8d\xab", "\xf0\x9f\x8d\xab"},
        // A backslash stays, so text escaped once is left as it is.
        {"C:\\dir\\n", "C:\\dir\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(rt::escapeForLog(c.given), c.shown);
        EXPECT_EQ(rt::escapeForLog(rt::escapeForLog(c.given)), c.shown);
    }
}

TEST(EscapeForLog, ANewlineInALineCannotForgeASecondOne) {
    rt::Log log(rt::LogLevel::Off);
    log.warn("setting \"domain\": \"x\n[error] forged\" is not a host name");
    std::vector<std::string> lines = log.takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "setting \"domain\": \"x\\n[error] forged\" is not a host name");
    EXPECT_TRUE(log.contains("\\n[error] forged"));
}

}  // namespace
