/*
 * Think picks a depth limit from the search mode and the options and passes it to
 * IterativeDeepening. IterativeDeepening resets the search state and scores the root moves with
 * BuildRootMoves and RootQuiesce. It then returns at once for a forced or book move, or else calls
 * SearchRoot once per iteration. Between iterations it re-searches on a fail, plants the line in
 * the hash table and reports it, then records the move, scores and statistics. SearchRoot takes
 * its moves from NextRootMove, which puts the previous best move first. SearchRoot then reorders
 * rootMoves by subtree size for the next iteration. Both share moveList, listBounds, rootMoves,
 * pvMoves and the node counters.
 */
#include "engine/Engine.h"

#include "engine/OpeningBook.h"
#include "engine/PositionKeys.h"
#include "engine/SearchReport.h"
#include "engine/Notation.h"

#include <algorithm>
#include <cstdlib>

// The engine's entry point: book moves, forced moves, and iterative deepening with an aspiration window over a
// scored root move list.

namespace {

// Half-width of the window around the previous score: a score of 150 gives the window (-50, 350).
constexpr int ASPIRATION = 200;

bool IsRealMove(MoveCode move) {
    const int from = MoveFrom(move);
    const int to = MoveTo(move);
    // Filters the per-iteration best moves and replies: zero, off-board squares and null moves are
    // rejected.
    return move != 0 && from < BOARD_SIZE && to < BOARD_SIZE && from != to;
}

// The index of the position's entry in the book for the side that has just moved, by its key or else by the
// key of the mirrored board; -1 when it is not in the book or there is no book.
int FindInBook(const COpeningBook *book, const CPosition &position, int movedSide) {
    if (!book) return -1;
    const int index = book->Find(position.positionKey, movedSide);
    // The mirrored board's key is tried only when the direct lookup fails.
    return index >= 0 ? index : book->Find(ComputeMirroredBoardKey(position.board), movedSide);
}

} // namespace

int CEngine::Think(uint32_t mode, MoveCode avoid) {
    // Must come before timeBudget.Start, which reads the mode to choose an analysis deadline.
    timeBudget.SetMode(mode);
    // With the depth level bit set, the depth option is the limit, and a negative value becomes 0
    // (later raised to 1). Otherwise 100 stands for no depth limit.
    const uint32_t levelLimit =
        (options.levelMode & LEVEL_DEPTH) ? static_cast<uint32_t>(std::max(options.depthLimit, 0)) : 100;
    uint32_t limit = 100;
    // Only play modes and analysis take a limit; ponder, analysis on the fly and solution searches
    // keep 100.
    switch (mode) {
    case SEARCH_MOVE:
    case SEARCH_GUESS:
    case SEARCH_OTHER_MOVE:
        limit = levelLimit;
        break;
    case SEARCH_ANALYSIS:
        limit = options.analysisDepthLimited ? static_cast<uint32_t>(std::max(options.analysisDepth, 0)) : 100;
        break;
    default:
        break;
    }
    return IterativeDeepening(limit, mode, avoid);
}

int CEngine::IterativeDeepening(uint32_t limit, uint32_t mode, MoveCode avoid) {
    // The iterations are bounded by the per-ply tables; a move comes from at least one.
    limit = std::clamp<uint32_t>(limit, 1, MAX_PLY - 1);
    ComputeKeys();
    chosenMove = NO_MOVE;
    choiceKind = 0;
    bestMoveCount = 0;
    predictedReplyCount = 0;
    // Stop flags are cleared only when neither keep flag is set, so a pending stop can carry into
    // this search.
    if (!keepStopRequest && !stopClearedByOwner) {
        stopRequest = 0;
        moveNowRequest = 0;
    }
    // Set before Start, which copies startClock into endClock.
    startClock = clocks.total;
    Start();
    pliesPlayed = static_cast<uint32_t>(currentEntry);
    maxIterations = limit;
    nodeCounter = 0;
    ply = 1;
    timeBudget.Start(sideToMove, currentEntry, options, clocks);
    listBounds[0] = listBounds[1] = listBounds[2] = 0;
    ReportSearchStart();
    iterationScore = 20000;
    stopSearch = 0;
    hashTable.Age();

    // The book.
    int inBook = 0;
    // The book is consulted only from the standard start, with the book option on, outside
    // solution searches. The opening position counts as in the book without a lookup; otherwise
    // the key is looked up for the side that just moved.
    if (standardStart && options.useBook && mode != SEARCH_SOLUTION)
        inBook = currentEntry == 0 || FindInBook(book, *this, otherSide) >= 0;
    const int useWeights = options.bookRandom && options.bookWeighted;

    int n = BuildRootMoves(inBook, useWeights);

    // The move to avoid matters only when asking for another move and when there is a choice.
    // remove_if keeps the order of what remains.
    if (n > 1 && mode == SEARCH_OTHER_MOVE && avoid != 0 && avoid != NO_MOVE) {
        // Neither the root list nor the book may offer the move to avoid.
        auto removeFrom = [avoid](auto &moves, uint32_t &count) {
            auto end = std::remove_if(moves.begin(), moves.begin() + count,
                                      [avoid](MoveListEntry e) { return (e & MOVE_MASK) == avoid; });
            count = static_cast<uint32_t>(end - moves.begin());
        };
        removeFrom(rootMoves, rootMoveCount);
        removeFrom(bookMoves, bookMoveCount);
        n = static_cast<int>(rootMoveCount);
        // moveList and its bound must match the shortened root list, since later code reads them.
        std::copy(rootMoves.begin(), rootMoves.begin() + n, moveList.begin());
        listBounds[2] = n;
    }

    // No legal move returns THINK_FORCED with NO_MOVE chosen. A lone move is played at once,
    // except in a ponder search, which still searches it.
    if (n == 0 || (n == 1 && mode != SEARCH_PONDER)) {
        if (n == 1) {
            chosenMove = rootMoves[0] & MOVE_MASK;
            WriteReport(ForcedMoveLineText(FormatMove(options.notation, board[MoveFrom(chosenMove)], chosenMove)));
        }
        return THINK_FORCED;
    }

    if (inBook && bookMoveCount > 0) {
        // With weights on, bookMoves holds only the moves of the highest weight, so the random
        // pick is uniform among those; without random choice the first book move is played.
        const uint32_t index = options.bookRandom ? static_cast<uint32_t>(bookRandom() % bookMoveCount) : 0;
        chosenMove = bookMoves[index] & MOVE_MASK;
        choiceKind = THINK_BOOK;
        WriteReport(BookMoveLineText(FormatMove(options.notation, board[MoveFrom(chosenMove)], chosenMove)));
        return THINK_BOOK;
    }

    searchRunning = 1;
    awaitingFirstIteration = true;
    historyTable.Age(currentEntry);
    killers.Clear();
    pvLength.fill(0);
    for (auto &row : pvMoves)
        row.fill(0);
    // Seeds the root line so that NextRootMove puts its first move first even in iteration 1.
    pvLength[0] = static_cast<uint32_t>(GetPrincipalVariation(pvMoves[0].data()));
    searchAlpha = -10000;
    searchBeta = 10000;
    iterationScore = -10000;
    iteration = 1;

    const int side = SideIndex(sideToMove);
    // Starts from this side's last score, so that a search stopped before any iteration completes
    // leaves lastScore unchanged.
    int score = lastScore[side];
    int lastExactScore = score;
    // The last iteration whose root search ended without a stop, and its score.
    uint32_t completed = 0;
    int completedScore = score;
    while (iteration <= limit) {
        if (StopTest()) break;
        ShowDepth(static_cast<int>(iteration), static_cast<int>(deepestPly), static_cast<int>(maxIterations), 1);

        bool failedLow = false;
        bool failedHigh = false;
        bool searchedOnce = false;
        // Aspiration loop: repeats the root search until the score falls inside the window or the
        // window can widen no more.
        for (;;) {
            if (StopTest()) break;
            // At most two moves of the current line are played for the report, then undone,
            // leaving the position as it was.
            if (searchedOnce) {
                // A re-search: the line so far, marked as not final.
                const int first = currentEntry;
                int made = 0;
                for (uint32_t i = 0; i < std::min<uint32_t>(pvLength[0], 2); ++i) {
                    const MoveCode move = pvMoves[0][i];
                    if (!IsPseudoLegalMove(MoveFrom(move), MoveTo(move), sideToMove) || !MakeSearchMove(move)) break;
                    ++made;
                }
                ReportPvLine(first, made, static_cast<int>(iteration), score, timeBudget.Elapsed().total, nodeTotal + nodeCounter, 0);
                for (int i = 0; i < made; ++i)
                    UnmakeSearchMove();
            }
            score = SearchRoot(searchAlpha, searchBeta, static_cast<int>(iteration) * PLY_UNIT + 6, mode);
            searchedOnce = true;
            // Fail low widens alpha to -10000, and beta too if a fail high came first. Fail high
            // sets alpha to beta-1 (or -10000 after a fail low) and beta to 10000. For example,
            // window (-50, 350) and score 400 gives (349, 10000); a re-search scoring 380 then
            // ends the loop. A fail low after a fail high also ends it.
            if (score < searchBeta) {
                if (score > searchAlpha || failedHigh) break;
                failedLow = true;
                if (failedHigh) searchBeta = 10000;
                searchAlpha = -10000;
                iterationScore = -10000;
            } else {
                failedHigh = true;
                searchAlpha = failedLow ? -10000 : searchBeta - 1;
                searchBeta = 10000;
                iterationScore = searchAlpha;
            }
        }
        // A user stop leaves at once, without planting or reporting the line.
        if (stopRequest) break;
        // Only an iteration not cut by the time stop counts as completed, though its line is still
        // reported below.
        const bool iterationDone = stopSearch == 0;
        if (iterationDone) {
            completed = iteration;
            completedScore = score;
            awaitingFirstIteration = false;
        }
        // The summary's score comes only from iterations whose score fell strictly inside the
        // window.
        if (searchAlpha < iterationScore && iterationScore < searchBeta) lastExactScore = iterationScore;

        // Plant the principal variation in the table and report it.
        const int first = currentEntry;
        int made = 0;
        // Each move's hash entry is set before the move is made, so it belongs to the position the
        // move is played from. Planting stops at a move that is not pseudo-legal, fails to make,
        // captures a king or leaves the mover in check; the move that captured or left check is
        // undone at once.
        for (uint32_t i = 0; i < pvLength[0]; ++i) {
            const MoveCode move = pvMoves[0][i];
            if (!IsPseudoLegalMove(MoveFrom(move), MoveTo(move), sideToMove)) break;
            SetHashMove(move);
            const int mover = sideToMove;
            if (!MakeSearchMove(move)) break;
            if (PieceTypeOf(history[currentEntry - 1].capturedPiece) == KING || IsInCheck(mover)) {
                UnmakeSearchMove();
                break;
            }
            ++made;
        }
        ShowPrincipalVariation(first, made);
        const bool final = StopTest() == 0;
        // The node counter is folded into the total before the report so the line shows every node
        // so far.
        nodeTotal += nodeCounter;
        nodeCounter = 0;
        ReportPvLine(first, made, static_cast<int>(iteration), score, timeBudget.Elapsed().total, nodeTotal, final);
        for (int i = 0; i < made; ++i)
            UnmakeSearchMove();

        // Records each iteration's best move and predicted reply, capped at MAX_PLY entries each.
        if (pvLength[0] >= 1 && IsRealMove(pvMoves[0][0]) && bestMoveCount < MAX_PLY)
            bestMoveByIteration[bestMoveCount++] = pvMoves[0][0];
        if (pvLength[0] >= 2 && IsRealMove(pvMoves[0][1]) && predictedReplyCount < MAX_PLY)
            predictedReplyByIteration[predictedReplyCount++] = pvMoves[0][1];

        if (StopTest()) break;
        // The next window is centred on this score and clamped to ±10000. A score of 9900 gives
        // (9700, 10000), and -9850 gives an alpha of -10000.
        searchAlpha = score - ASPIRATION < -9999 ? -10000 : score - ASPIRATION;
        iterationScore = searchAlpha;
        searchBeta = std::min(score + ASPIRATION, 10000);
        // Play stops early from iteration 5 on a winning mate score that improves on this side's
        // last score. At iteration 6 that needs at least 9993, which is a mate in at most 4.
        if (iteration >= 5 && score >= 9701 && score >= 9999 - static_cast<int>(iteration) && score > lastScore[side])
            break;
        // A solution search ends at a proven mate, for either side: one within the plies searched in full. Nothing
        // deeper can change it, and the mode has no other limit but the user.
        if (mode == SEARCH_SOLUTION && std::abs(score) >= 9701 && std::abs(score) >= 9999 - static_cast<int>(iteration))
            break;
        ++iteration;
    }

    // Only a stop request ends a search before its first iteration is complete; it has no move then.
    if (completed > 0 && pvLength[0] > 0 && pvMoves[0][0] != 0) {
        chosenMove = pvMoves[0][0];
        choiceKind = 0;
    }
    // The remembered scores take the last completed iteration's score, not a score from a cut
    // iteration.
    lastScore[side] = completedScore;
    rootScores.Remember(currentEntry, positionKey, completedScore);
    iterationScore = completedScore;

    if (!stopRequest) {
        // A time stop shows the depth of the completed iterations and clears the current move; a
        // user stop instead writes the interrupted line.
        if (stopSearch || StopTest()) {
            ShowDepth(static_cast<int>(completed), static_cast<int>(deepestPly), static_cast<int>(maxIterations), 0);
            ShowCurrentMove(EMPTY, NO_MOVE, 0);
        }
    } else {
        WriteReport(INTERRUPTED_LINE_TEXT);
    }
    nodeTotal += nodeCounter;
    nodeCounter = 0;
    // The summary's score is the last score that fell inside the window, which can differ from
    // completedScore.
    ReportSummary(static_cast<int>(completed), lastExactScore, chosenMove, timeBudget.Elapsed().total, nodeTotal);
    depthReached = completed;
    endClock = startClock + timeBudget.Elapsed().total;
    // Must follow the node fold and depthReached so the game sums include this search in full.
    Accumulate();
    SpyClearMoves();
    ShowCoachHint();
    awaitingFirstIteration = false;
    searchRunning = 0;
    return THINK_SEARCHED;
}

// Scores each legal move by a capture-only search after making it. The key 10000 minus the
// opponent's score goes in the high bits, so a reply score of -300 gives 10300 and +50 gives 9950.
// A stable sort by key descending then puts the best move first, keeping generation order on ties.
// With one move or none, nothing is scored and no book move is collected.
int CEngine::BuildRootMoves(int inBook, int useWeights) {
    listBounds[1] = 0;
    int n = GenerateLegalMoves(sideToMove, 1, 1);
    // Generation beyond the root arrays' capacity is cut off.
    n = std::clamp(n, 0, ROOT_MOVE_CAPACITY);
    listBounds[2] = n;
    bookMoveCount = 0;
    if (n > 1) {
        const int mover = sideToMove;
        const int moverFlagsShift = mover == SIDE_RED ? BOOK_RED_WEIGHT_SHIFT : BOOK_BLACK_WEIGHT_SHIFT;
        int bestWeight = 0;
        for (int i = 0; i < n; ++i) {
            const MoveCode move = moveList[i] & MOVE_MASK;
            if (!MakeSearchMove(move)) continue;
            // The check flag is set the same way SearchRoot sets it, after making the move.
            history[currentEntry - 1].checkFlags = IsInCheck(sideToMove) ? 6 : 10;
            const int score = RootQuiesce(-10000, 10000);
            moveList[i] = static_cast<MoveListEntry>(10000 - score) << 16 | move;
            if (inBook) {
                // The book is looked up on the position after the move, for the side that moved.
                const int index = FindInBook(book, *this, mover);
                bool isBookMove = index >= 0;
                // Weights are the 4-bit field of the mover's side, and a zero weight excludes a
                // move. A higher weight empties the list first, so weights 3, 5, 5 leave the two
                // moves of weight 5.
                if (isBookMove && useWeights) {
                    const int weight = (book->GetFlags(index) >> moverFlagsShift) & 15;
                    if (weight == 0 || weight < bestWeight) {
                        isBookMove = false;
                    } else if (weight > bestWeight) {
                        bookMoveCount = 0;
                        bestWeight = weight;
                    }
                }
                if (isBookMove && bookMoveCount < ROOT_MOVE_CAPACITY) bookMoves[bookMoveCount++] = move;
            }
            UnmakeSearchMove();
        }
        std::stable_sort(moveList.begin(), moveList.begin() + n,
                         [](MoveListEntry a, MoveListEntry b) { return (a >> 16) > (b >> 16); });
    }
    rootMoveCount = static_cast<uint32_t>(n);
    // rootMoves keeps the sorted list; moveList is rebuilt from it each iteration.
    std::copy(moveList.begin(), moveList.begin() + n, rootMoves.begin());
    return n;
}

// Capture-only search: the evaluation stands as a floor, and captures are taken best first from
// the range GenerateCaptures fills. It returns the evaluation when there are no captures or no
// room in the tables.
int CEngine::RootQuiesce(int alpha, int beta) {
    const int stand = Evaluate(alpha, beta);
    if (stand >= beta) return stand;
    alpha = std::max(alpha, stand);
    // Guards the per-ply tables, the history and the move list against a capture list of full
    // capacity.
    if (ply + 2 >= MAX_PLY || currentEntry + 1 >= HISTORY_SIZE ||
        listBounds[ply] + ROOT_MOVE_CAPACITY > MOVE_LIST_SIZE || GenerateCaptures() == 0)
        return stand;
    const int start = listBounds[ply];
    const int end = listBounds[ply + 1];
    MoveCode move = NO_MOVE;
    while (TakeBestMove(start, end, move)) {
        int score;
        // A capture of the king ends the line at once with the top score, without making the move.
        if (PieceTypeOf(board[MoveTo(move)]) == KING) {
            score = 10000;
        } else {
            if (!MakeSearchMove(move)) continue;
            score = -RootQuiesce(-beta, -alpha);
            UnmakeSearchMove();
        }
        if (score >= beta) return score;
        alpha = std::max(alpha, score);
    }
    return alpha;
}

MoveCode CEngine::NextRootMove(int &iterator) {
    // The first call of an iteration rebuilds moveList with the line's first move ahead of the
    // rest, in rootMoves order. If that move is not in the list, the list is a plain copy.
    if (iterator == 0) {
        const MoveCode first = pvLength[0] > 0 ? pvMoves[0][0] : NO_MOVE;
        int n = 0;
        for (uint32_t i = 0; i < rootMoveCount; ++i)
            if ((rootMoves[i] & MOVE_MASK) == first) moveList[n++] = rootMoves[i];
        for (uint32_t i = 0; i < rootMoveCount; ++i)
            if ((rootMoves[i] & MOVE_MASK) != first) moveList[n++] = rootMoves[i];
        listBounds[1] = 0;
        listBounds[2] = n;
    }
    if (iterator >= static_cast<int>(rootMoveCount)) return NO_MOVE;
    return moveList[iterator++] & MOVE_MASK;
}

// Principal-variation search at the root: the first move made gets the full window, and later ones
// a null window, re-searched in full when they land inside it. It returns alpha, or the score on a
// cutoff, so the caller sees a fail high as a score of beta or more.
int CEngine::SearchRoot(int alpha, int beta, int depth, uint32_t mode) {
    if (stopRequest) return 0;
    ++nodeCounter;
    MoveCode best = NO_MOVE;
    int moveNumber = 1;
    std::array<uint64_t, ROOT_MOVE_CAPACITY> nodeCounts{};

    int iterator = 0;
    for (;;) {
        const int index = iterator;
        const MoveCode move = NextRootMove(iterator);
        if (move == NO_MOVE) break;
        if (stopSearch) return alpha;
        if (StopTest()) break;
        nodeTotal += nodeCounter;
        nodeCounter = 0;
        const uint64_t before = nodeTotal;

        const int from = MoveFrom(move);
        const int to = MoveTo(move);
        const PieceCode mover = board[from];
        const int moverSide = sideToMove;
        if (!MakeSearchMove(move)) continue;
        const bool givesCheck = IsInCheck(sideToMove);
        history[currentEntry - 1].checkFlags = givesCheck ? 6 : 10;
        const PieceCode victim = history[currentEntry - 1].capturedPiece;
        ShowCurrentMove(mover, move, moveNumber);
        ++moveNumber;

        // Moves that give no check start one ply short, and pawn moves, near-equal recaptures and
        // captures of advisor or elephant add bonuses. min(extension, 0) means these bonuses can
        // only cancel the reduction, never search deeper than depth.
        int extension = givesCheck ? 0 : -PLY_UNIT;
        if (PieceTypeOf(mover) == PAWN) {
            const int forward = moverSide == SIDE_RED ? -BOARD_COLUMNS : BOARD_COLUMNS;
            const int row = SquareRow(to);
            // Pawn bonuses depend on the target square, on whether the move is a straight step
            // forward and on the target row.
            if (to == 12 || to == 14 || to == 75 || to == 77)
                extension += 9;
            else if (to - from != forward)
                extension += 6;
            else if (row == 4 || row == 5)
                extension += 6;
            else
                extension += 9;
        }
        // A recapture on the square of the previous capture earns a bonus when the two captured
        // pieces differ in value by less than 150.
        if (victim != EMPTY && currentEntry >= 2) {
            const HistoryEntry &previous = history[currentEntry - 2];
            if (MoveTo(previous.move) == to && previous.capturedPiece != EMPTY &&
                std::abs(PIECE_VALUES[PieceTypeOf(victim)] - PIECE_VALUES[PieceTypeOf(previous.capturedPiece)]) < 150)
                extension += 9;
        }
        if (PieceTypeOf(victim) == ADVISOR || PieceTypeOf(victim) == ELEPHANT) extension += 4;
        const int childDepth = depth + std::min(extension, 0);

        auto child = [&](int a, int b) {
            // A remaining depth below one ply goes straight to the quiescence search.
            return childDepth < PLY_UNIT ? -Quiesce(-b, -a) : -Search(-b, -a, childDepth, 1, 0);
        };
        int score;
        // moveNumber is raised before this test, so 2 means the first move that was actually made.
        if (moveNumber == 2) {
            score = child(alpha, beta);
        } else {
            score = child(alpha, alpha + 1);
            if (score > alpha && score < beta) score = child(alpha, beta);
        }
        UnmakeSearchMove();
        // A stop after the move leaves alpha and the line as they stood before it.
        if (stopSearch || StopTest()) return alpha;

        if (score > alpha) {
            iterationScore = alpha;
            alpha = score;
            // On a cutoff a quiet move is rewarded and its node count kept, but it is neither made
            // best nor put in the line.
            if (score >= beta) {
                if (victim == EMPTY) RewardQuietMove(move, depth);
                nodeTotal += nodeCounter;
                nodeCounter = 0;
                // Node counts are kept by position in moveList, so moves that fail to make or are
                // never reached keep a count of zero.
                nodeCounts[index] = nodeTotal - before;
                break;
            }
            best = move;
            UpdateVariation(move);
            ShowScore(alpha);
        }
        iterationScore = alpha;
        nodeTotal += nodeCounter;
        nodeCounter = 0;
        ShowNodes(nodeTotal, timeBudget.Elapsed().total);
        nodeCounts[index] = nodeTotal - before;
    }
    if (stopSearch || StopTest()) return alpha;

    if (best != NO_MOVE) {
        // The move was undone, so an empty target square means the best move was quiet.
        if (board[MoveTo(best)] == EMPTY) RewardQuietMove(best, depth);
        const MoveCode reply = pvLength[0] >= 2 ? pvMoves[0][1] : NO_MOVE;
        SpyShowMove(mode == SEARCH_PONDER ? expectedReply.load() : NO_MOVE, best,
                    IsPseudoLegalMove(MoveFrom(reply), MoveTo(reply), otherSide) ? reply : NO_MOVE);
    }

    // Next time, the moves whose subtrees needed the most nodes come first.
    const int n = static_cast<int>(rootMoveCount);
    // Example: counts 500, 2000, 0 give the order 1, 0, 2. The stable sort keeps moves with equal
    // counts, such as unsearched ones, in their order from this iteration.
    std::array<int, ROOT_MOVE_CAPACITY> order{};
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.begin() + n, [&](int a, int b) { return nodeCounts[a] > nodeCounts[b]; });
    for (int i = 0; i < n; ++i)
        rootMoves[i] = moveList[order[i]];
    return alpha;
}
