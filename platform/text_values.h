// Text values: numbers turned into text, and blanks trimmed off.
//
// Only the blank (character 32) counts as a blank here; tabs and other white
// space are text like any other.
#pragma once

#include <cstdint>
#include <string>

// Decimal digits of n, with a leading blank in place of the sign when n is
// not negative and "-" when it is.
std::string func_str(int32_t n);

// Decimal digits of n, always with one leading blank.
std::string func_str(uint32_t n);

// A copy of text without its leading blanks.
std::string func_ltrim(const std::string& text);

// A copy of text without leading and trailing blanks.
std::string func__trim(const std::string& text);
