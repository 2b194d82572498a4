/*
 * Maps remark codes to their texts through a table indexed by code, and parses a text back to a
 * code from at most its first two characters.
 */
#include "game/Remark.h"

#include <array>

namespace {

constexpr std::array<const char *, REMARK_CODE_COUNT> REMARK_TEXTS = {"", "!", "?", "!!", "!?", "??", "+", "++"};

} // namespace

const char *RemarkText(RemarkCode code) {
    return code >= 0 && code < REMARK_CODE_COUNT ? REMARK_TEXTS[code] : "";
}

RemarkCode ParseRemark(std::string_view text) {
    if (text.empty()) return 0;
    const char second = text.size() > 1 ? text[1] : '\0';
    switch (text[0]) {
    case '!':
        // Example: "!?x" gives 4, while "!" alone or "!x" gives 1.
        return second == '!' ? 3 : second == '?' ? 4 : 1;
    case '?':
        return second == '?' ? 5 : 2;
    case '+':
        return second == '+' ? 7 : 6;
    default:
        return 0;
    }
}
