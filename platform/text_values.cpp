// Text values: see text_values.h.
#include "text_values.h"

namespace {
std::string with_sign_blank(std::string digits) {
    digits.insert(digits.begin(), ' ');
    return digits;
}
}  // namespace

std::string func_str(int32_t n) {
    // std::to_string writes the minus itself, so 7 gives " 7" and -7 gives "-7".
    return n < 0 ? std::to_string(n) : with_sign_blank(std::to_string(n));
}

std::string func_str(uint32_t n) { return with_sign_blank(std::to_string(n)); }

std::string func_ltrim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // Empty or all-blank text gives npos, for which substr would throw std::out_of_range.
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string func__trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    // A non-blank exists here, so the backward search finds one: " ab " gives 2 - 1 + 1 = 2
    // characters.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
