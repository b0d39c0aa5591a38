/*
 * Checks how control characters and broken UTF-8 in log text are made visible, and how a line that
 * keeps repeating is thinned out. The escaping is tried on the plain function and then through a
 * whole log call. The log has two outputs here: stderr, which the level and the repeat count cut
 * down, and takeLines, which still hands back each line.
 */
#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include <string>

#include "StderrCapture.hpp"

namespace {

using namespace std::string_literals;

TEST(EscapeForLog, ControlsAndBrokenBytesBecomeVisibleAndTheRestStays) {
    struct Case {
        // A std::string, not a char pointer, so that the nul case keeps the bytes after its nul.
        std::string given;
        std::string shown;
    };
    // The CSI literal is split because a hex escape takes in every hex digit that follows: \x9b31
    // would be read as one number.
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
    // The text is still found after takeLines has handed the lines over.
    EXPECT_TRUE(log.contains("\\n[error] forged"));
}

TEST(LogRepeats, ALineThatKeepsComingIsPrintedOnceAndThenCounted) {
    rt::Log log(rt::LogLevel::Info);
    StderrCapture captured;
    // Of the 120 repeats, numbers 1, 10 and 100 are printed; the different line after the first
    // does not restart the count.
    for (int i = 0; i < 120; ++i) {
        log.info("web view: load failed: http://portal/ad: Could not connect");
        if (i == 0) log.warn("something else");
    }
    // Kept all the same: 120 repeats, the warning and this line make the 122 taken below.
    log.debug("below the level: not printed, not counted");
    std::istringstream printed(captured.text());
    std::vector<std::string> lines;
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    const std::string failed = "[info] web view: load failed: http://portal/ad: Could not connect";
    EXPECT_EQ(lines, (std::vector<std::string>{failed, "[warn] something else",
                                               failed + " (10 times so far)",
                                               failed + " (100 times so far)"}));
    // The driver still reads every one.
    EXPECT_EQ(log.takeLines().size(), 122u);
}

}  // namespace
