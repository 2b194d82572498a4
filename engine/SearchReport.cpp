/*
 * Builds the text lines of the search report from raw engine numbers: scores in tenths of a pawn,
 * time in ticks of half a second and node counts. The small formatters for score, time, speed and
 * mate distance are shared by the line builders, so changing one format changes every line that
 * uses it. Each function only formats its arguments and returns a new string.
 */
#include "engine/SearchReport.h"

#include "platform/TextHelpers.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

const char *const INTERRUPTED_LINE_TEXT = "     (Interrupted by user)";

std::string FormatScore(int32_t score) {
    // Mate-range scores print as whole numbers so the distance stays readable. Other scores are
    // tenths shown with two decimals, so 150 gives "+15.00" and -7 gives "-0.70".
    if (std::abs(score) >= 8000) return StringPrintf("%+d", score);
    return StringPrintf("%+.2f", score * static_cast<double>(0.1f));
}

std::string FormatSearchTime(uint32_t ticks) {
    const unsigned hours = ticks / 7200;
    const unsigned minutes = ticks / 120 % 60;
    const unsigned seconds = ticks / 2 % 60;
    // Two ticks make a second, so an odd tick adds half a second. For example, 7325 ticks gives
    // hours 1, minutes 1, seconds 2 and tenths 5, printed as "01:01:02.5".
    const unsigned tenths = ticks % 2 ? 5 : 0;
    const std::string prefix = ticks >= 7200 ? StringPrintf("%02u:", hours % 60) : std::string();
    return StringPrintf("%s%02u:%02u.%u", prefix.c_str(), minutes, seconds, tenths);
}

uint64_t SearchSpeed(uint64_t nodes, uint32_t ticks) {
    // Under two ticks the time counts as one second, so the division never sees zero. For example,
    // 6,000,000 nodes in 20 ticks gives 600.
    const uint64_t seconds = ticks / 2 > 0 ? ticks / 2 : 1;
    return nodes / (seconds * 1000);
}

int MateDistance(int32_t score) {
    // 9999 gives 1 and 9997 gives 2. A negative score uses its magnitude, so -9998 gives 1.
    return (10001 - std::abs(score)) / 2;
}

std::string DepthLineText(uint32_t iteration, uint32_t deepestPly, uint32_t limit, bool withDeepest) {
    const int i = static_cast<int>(iteration);
    const int deepest = static_cast<int>(deepestPly);
    // A limit under 100 is a depth limit and is shown. From 100 on, the line shows the previous
    // iteration leading to the current one, so iteration 6 with deepest ply 14 reads "Depth:
    // 5/14-->6".
    if (limit < 100)
        return withDeepest ? StringPrintf("Depth: %d/%d of %d", i, deepest, static_cast<int>(limit))
                           : StringPrintf("Depth: %d/%d", i, deepest);
    return withDeepest ? StringPrintf("Depth: %d/%d-->%d", i - 1, deepest, i) : StringPrintf("Depth: %d", i);
}

std::string CurrentMoveLineText(uint32_t number, uint32_t count, const std::string &move) {
    return StringPrintf("Move %u of %u: %s", number, count, move.c_str());
}

std::string ScoreLineText(int32_t score, int32_t previous) {
    return ScoreLineText(score) + " (" + FormatScore(previous) + ")";
}

std::string ScoreLineText(int32_t score) {
    return "Score: " + FormatScore(score);
}

std::string NodesLineText(uint64_t nodes, uint32_t ticks) {
    const uint64_t speed = SearchSpeed(nodes, ticks);
    // Counts above one hundred million switch to millions, so 250,000,000 prints as "250m".
    if (nodes >= 100000001) return StringPrintf("Nodes: %" PRIu64 "m / %" PRIu64 "knps", nodes / 1000000, speed);
    return StringPrintf("Nodes: %" PRIu64 "k / %" PRIu64 "knps", nodes / 1000, speed);
}

std::string MoveNumberText(uint32_t pliesPlayed) {
    // Black to move: "4..." (the number's own dot and two more), as move lists write it.
    return StringPrintf("%u.", pliesPlayed / 2 + 1) + (pliesPlayed % 2 ? ".." : "");
}

std::string CoachHintText(bool openingPeriod, int32_t iterationScore) {
    if (std::abs(iterationScore) > 8000) {
        const int n = MateDistance(iterationScore);
        return StringPrintf("Mate in %d move%s", n, n > 1 ? "s" : "");
    }
    return openingPeriod ? "Opening Period" : "Middle Game";
}

std::string SearchStartLineText(uint32_t pliesPlayed, bool redSearches, bool pondering) {
    return StringPrintf("Search for move %u of %s side", pliesPlayed / 2 + 1, redSearches ? "White" : "Black") +
           (pondering ? " (Thinking in Human time)" : "");
}

std::string PvLogLineText(bool final, uint32_t iteration, uint64_t nodes, uint32_t ticks, int32_t score,
                          const std::string &variation) {
    // A leading '*' marks a line that is not final, such as a re-search or a line cut by the stop
    // test.
    return StringPrintf(" %c %3u %9" PRIu64 " %s  %6s  %s", final ? ' ' : '*', iteration, nodes,
                        FormatSearchTime(ticks).c_str(), FormatScore(score).c_str(), variation.c_str());
}

std::string SummaryLineText(uint32_t depth, uint32_t ticks, const std::string &move, int32_t score, uint64_t nodes) {
    uint64_t speed = SearchSpeed(nodes, ticks);
    // The summary never shows a speed of zero, even for a search under a thousand nodes per
    // second.
    if (speed < 1) speed = 1;
    return StringPrintf("     SUMMARY: Depth: %d  Time: %s Best move: %s  Score: %s  Nodes: %" PRIu64
                        "kN Speed: %" PRIu64 " kNps\n\n",
                        static_cast<int>(depth), FormatSearchTime(ticks).c_str(), move.c_str(),
                        FormatScore(score).c_str(), nodes / 1000, speed);
}

std::string BookMoveLineText(const std::string &move) {
    return "     " + move + " (Opening book)\n";
}

std::string ForcedMoveLineText(const std::string &move) {
    return "     " + move;
}
