/*
 * Runs byte strings through rt::decodeUtf8 and compares the code points with a table. In the
 * malformed cases each undecodable byte becomes its own replacement character and decoding resumes
 * at the next byte, so "\xED\xA0\x80" gives three.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/gfx/Utf8.hpp"

namespace {

std::vector<char32_t> decodeAll(std::string_view s) {
    std::vector<char32_t> out;
    // The loop has no step of its own: decodeUtf8 must move pos forward on every call, malformed
    // bytes included, or this never ends.
    for (size_t pos = 0; pos < s.size();) out.push_back(rt::decodeUtf8(s, pos));
    return out;
}

TEST(Utf8, DecodesEveryLengthAndReplacesMalformedBytes) {
    constexpr char32_t R = rt::UTF8_REPLACEMENT;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<char32_t> expected;
    } cases[] = {
        {"ascii and kana", "a粒ー", {U'a', U'粒', U'ー'}},
        {"two and four bytes", "\xC3\xA9\xF0\x9F\x8D\xAB", {0xE9, 0x1F36B}},
        {"stray continuation",
         "\x80"
         "a",
         {R, U'a'}},
        {"truncated at the end", "a\xE7\xB2", {U'a', R, R}},
        {"broken in the middle",
         "\xE7"
         "a",
         {R, U'a'}},
        {"overlong", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead",
         "\xFF"
         "b",
         {R, U'b'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.what;
}

}  // namespace
