#pragma once

#include <cstdint>
#include <string>

// Texts of the search report: the thinking pane, the report log and the game analysis.

// A score in tenths of a pawn ("+15.00"); a mate score (magnitude 8000 or more) as a whole number ("+9997",
// "-9997").
std::string FormatScore(int32_t score);

// Ticks of half a second as "mm:ss.t", with "hh:" in front from one hour on.
std::string FormatSearchTime(uint32_t ticks);

// Thousands of nodes per second.
uint64_t SearchSpeed(uint64_t nodes, uint32_t ticks);

// Moves to mate for a mate score (either sign): 10001 - 2k is a mate in k, -(10000 - 2k) mated in k.
int MateDistance(int32_t score);

// Thinking-pane line texts.
std::string DepthLineText(uint32_t iteration, uint32_t deepestPly, uint32_t limit, bool withDeepest);
std::string CurrentMoveLineText(uint32_t number, uint32_t count, const std::string &move);
std::string ScoreLineText(int32_t score, int32_t previous);
// With no previous score on the game's line.
std::string ScoreLineText(int32_t score);
std::string NodesLineText(uint64_t nodes, uint32_t ticks);
std::string MoveNumberText(uint32_t pliesPlayed);
std::string CoachHintText(bool openingPeriod, int32_t iterationScore);

// Report log line texts.
std::string SearchStartLineText(uint32_t pliesPlayed, bool redSearches, bool pondering);
std::string PvLogLineText(bool final, uint32_t iteration, uint64_t nodes, uint32_t ticks, int32_t score,
                          const std::string &variation);
std::string SummaryLineText(uint32_t depth, uint32_t ticks, const std::string &move, int32_t score, uint64_t nodes);
std::string BookMoveLineText(const std::string &move);
std::string ForcedMoveLineText(const std::string &move);
extern const char *const INTERRUPTED_LINE_TEXT;
