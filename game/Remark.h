#pragma once

#include <string>
#include <string_view>

// 0 none, 1 "!", 2 "?", 3 "!!", 4 "!?", 5 "??", 6 "+", 7 "++".
using RemarkCode = int;

constexpr int REMARK_CODE_COUNT = 8;

// The remark's text; an empty text for 0 and for codes outside 0-7.
const char *RemarkText(RemarkCode code);
// The code of a remark text: from its first two characters; 0 when it does not begin with "!", "?" or "+".
RemarkCode ParseRemark(std::string_view text);
