#pragma once
// Reals as text, written as std::to_chars writes them, for standard libraries that lack its
// floating forms (the browser build's). Each form gives the very characters to_chars gives:
//   shortest:   to_chars(first, last, value)
//   scientific: to_chars(first, last, value, std::chars_format::scientific)
//   fixed:      to_chars(first, last, value, std::chars_format::fixed, precision)
// The shortest forms take the fewest digits that read back as the same double, the nearest
// such digits to the exact value when there is a choice. Where the library has the floating
// to_chars, these forward to it.

#include <charconv>

namespace rt::RealText {

std::to_chars_result shortest(char* first, char* last, double value);
std::to_chars_result scientific(char* first, char* last, double value);
std::to_chars_result fixed(char* first, char* last, double value, int precision);

// Our own routines, whatever the library has (the tests hold them against to_chars).
namespace own {
std::to_chars_result shortest(char* first, char* last, double value);
std::to_chars_result scientific(char* first, char* last, double value);
std::to_chars_result fixed(char* first, char* last, double value, int precision);
}  // namespace own

}  // namespace rt::RealText
