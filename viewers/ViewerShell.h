#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the viewers' windows compute without a window: the position box and the navigation buttons of the
// endgame viewer, the move list as rich text, and the database browser's path and caption.

// The position box on Enter: a decimal number (leading blanks and a sign allowed, the first other character ends
// it, nothing read gives 0), made 0-based when it is not 0 and, taken as unsigned, limited to the last position.
// Nothing when there is no position.
std::optional<int> ParsePositionBox(std::string_view text, int count);

enum class PositionButton { First, Previous, Next, Last };
// The position a navigation button selects, or nothing when it does nothing ("<" at the first, ">" at the last).
// "|<" and ">|" always select (with no position the selection finds nothing).
std::optional<int> NextPosition(PositionButton button, int current, int count);

// The move list as the viewers copy it: "{\rtf1 1. a b 2. c }" from the plies' notes.
std::string MoveListRtf(const std::vector<std::string> &notes);
// The same moves as plain text.
std::string MoveListText(const std::vector<std::string> &notes);

// The database browser's database: "<documents>/VuverizUV/MasterGames.gdb", the bare name without a documents
// folder.
std::string LumoDefaultDatabasePath(const std::string &documentsFolder);
// "NA", "Drew", "Drew", "Won", "Won", "Lost", "Lost" for results 0 to 6, "NA" for any other.
const char *LumoResultText(int result);
// "<red> (<result>) <black>".
std::string LumoCaption(const std::string &redName, int result, const std::string &blackName);
