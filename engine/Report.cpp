/*
 * Sends search progress to two places. Log lines go through WriteReport, and only when options.log
 * is set. Pane lines go to the observer, only when paneReporting is on and an observer exists. In
 * tournament mode, MayWriteLine blanks each group of pane lines once and then suppresses them.
 * Variations are read from the history entries [firstEntry, firstEntry + count), cut off at the
 * history's bounds, so a negative firstEntry gives an empty variation.
 */
#include "engine/Engine.h"

#include "engine/SearchReport.h"
#include "engine/Notation.h"

// What the engine tells the outside world while it thinks: the report log and the thinking pane.

namespace {

// Indices into linesBlanked, one for each group of pane lines.
enum BlankedLine : int { BLANKED_DEPTH = 0, BLANKED_CURRENT, BLANKED_SCORE, BLANKED_VARIATION };

} // namespace

void CEngine::WriteReport(const std::string &line) {
    // Without a log of its own, the engine writes to the shared instance.
    CReportLog &log = reportLog ? *reportLog : CReportLog::Instance();
    log.Write(line, options.log != 0, options.logAppend != 0);
}

void CEngine::ReportSearchStart() {
    if (!options.log) return;
    // The side flag is true when the searcher is red, and the ponder flag when ponderState is 1.
    WriteReport(SearchStartLineText(static_cast<uint32_t>(currentEntry), timeBudget.SearcherSide() == SIDE_RED,
                                    ponderState.load() == 1));
}

void CEngine::ReportPvLine(int firstEntry, int count, int iterationNumber, int score, uint32_t ticks, uint64_t nodes,
                           int final) {
    if (!options.log) return;
    std::string variation;
    for (int e = firstEntry; e < firstEntry + count && e >= 0 && e < HISTORY_SIZE; ++e)
        variation += FormatMove(options.notation, history[e].movingPiece, history[e].move) + " ";
    WriteReport(PvLogLineText(final != 0, static_cast<uint32_t>(iterationNumber), nodes, ticks, score, variation));
}

void CEngine::ReportSummary(int depth, int score, MoveCode move, uint32_t ticks, uint64_t nodes) {
    if (!options.log) return;
    const int from = MoveFrom(move);
    // The piece is read from the current board at the from square. An off-board from square gives
    // EMPTY.
    const PieceCode piece = from < BOARD_SIZE ? board[from] : static_cast<PieceCode>(EMPTY);
    WriteReport(
        SummaryLineText(static_cast<uint32_t>(depth), ticks, FormatMove(options.notation, piece, move), score, nodes));
}

bool CEngine::MayWriteLine(int blanked, std::initializer_list<ThinkingLine> lines) {
    // Tournament rules apply only at the tournament level and outside solution searches.
    const bool tournament = (options.levelMode & LEVEL_TOURNAMENT) && timeBudget.Mode() != SEARCH_SOLUTION;
    if (!tournament) {
        // Clearing the flag means a later tournament search blanks the group again.
        linesBlanked[blanked] = false;
        return true;
    }
    // The first suppressed call sets the group's lines to a single space. Later calls only return
    // false.
    if (!linesBlanked[blanked]) {
        for (ThinkingLine line : lines)
            observer->SetThinkingLine(line, " ");
        linesBlanked[blanked] = true;
    }
    return false;
}

void CEngine::ShowDepth(int iterationNumber, int deepest, int limit, int withDeepest) {
    if (!paneReporting || !observer || !MayWriteLine(BLANKED_DEPTH, {THINKING_DEPTH})) return;
    observer->SetThinkingLine(THINKING_DEPTH,
                              DepthLineText(static_cast<uint32_t>(iterationNumber), static_cast<uint32_t>(deepest),
                                            static_cast<uint32_t>(limit), withDeepest != 0));
}

void CEngine::ShowCurrentMove(PieceCode piece, MoveCode move, int number) {
    if (!paneReporting || !observer || !MayWriteLine(BLANKED_CURRENT, {THINKING_CURRENT})) return;
    // NO_MOVE empties the line.
    if (move == NO_MOVE) {
        observer->SetThinkingLine(THINKING_CURRENT, "");
        return;
    }
    observer->SetThinkingLine(THINKING_CURRENT, CurrentMoveLineText(static_cast<uint32_t>(number), rootMoveCount,
                                                                    FormatMove(options.notation, piece, move)));
}

void CEngine::ShowPrincipalVariation(int firstEntry, int count) {
    if (!paneReporting || !observer || !MayWriteLine(BLANKED_VARIATION, {THINKING_FIRST, THINKING_VARIATION}))
        return;
    std::string variation;
    const MoveCode expected = expectedReply.load();
    // While pondering on an expected reply, that reply is shown in parentheses before the
    // variation.
    if (ponderState.load() == 1 && expected != NO_MOVE)
        variation.append("(").append(FormatMove(options.notation, expectedReplyPiece.load(), expected)).append(") ");
    std::string first;
    for (int e = firstEntry; e < firstEntry + count && e >= 0 && e < HISTORY_SIZE; ++e) {
        const std::string text = FormatMove(options.notation, history[e].movingPiece, history[e].move);
        // The first move is also shown on its own line, after the move number derived from
        // pliesPlayed.
        if (e == firstEntry) first = text;
        variation += text + " ";
    }
    observer->SetThinkingLine(THINKING_VARIATION, variation);
    observer->SetThinkingLine(THINKING_FIRST, MoveNumberText(pliesPlayed) + " " + first);
}

void CEngine::ShowScore(int score) {
    if (!paneReporting || !observer || !MayWriteLine(BLANKED_SCORE, {THINKING_SCORE})) return;
    int32_t previous = 0;
    // When FindPrevious finds an earlier score, it fills `previous`, and the line shows both
    // scores.
    observer->SetThinkingLine(THINKING_SCORE, rootScores.FindPrevious(history, currentEntry, previous)
                                                  ? ScoreLineText(score, previous)
                                                  : ScoreLineText(score));
}

void CEngine::ShowNodes(uint64_t nodes, uint32_t ticks) {
    // The nodes line is not blanked in tournament mode.
    if (!paneReporting || !observer) return;
    observer->SetThinkingLine(THINKING_NODES, NodesLineText(nodes, ticks));
}

void CEngine::SpyShowMove(MoveCode expected, MoveCode bestMove, MoveCode predictedReply) {
    // The move markers are shown only with options.spy set.
    if (options.spy && observer) observer->SetMoveMarkers(expected, bestMove, predictedReply);
}

void CEngine::SpyClearMoves() {
    if (options.spy && observer) observer->ClearMoveMarkers();
}

void CEngine::ShowCoachHint() {
    if (!options.coach || !observer) return;
    // The hint's flag holds only in games from the standard start before entry 30.
    observer->SetCaptionText(CoachHintText(standardStart && currentEntry < 30, iterationScore));
}
