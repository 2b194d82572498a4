/*
 * Builds the krkaaee value table by retrograde analysis and checks a table against a one-ply
 * recomputation. GenerateEndgameTable expands every position index once through Expand, keeping
 * per-index flags and each side's quiet moves as compressed graphs, reverses those graphs, then
 * grows won and lost layers outward from black states without moves and from safe captures. Each
 * index stands for two states of one board, red to move and black to move: a red move links red
 * state i to black state j, and a black move links black state i to red state j. CheckEndgameTable
 * and ExpectedEndgameEntry reuse Expand but derive each entry only from the stored values of its
 * successors.
 */
#include "viewers/EndgameGenerator.h"

#include "viewers/ViewerGame.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// One index's positions and their moves, from the set-up board of the index.
struct Expansion {
    // Set when both kings stand on one file with nothing between them; Expand then returns at
    // once, leaving every other field at its default.
    bool facing = false;
    bool blackInCheck = false;
    // Set when some red capture leaves LegalMovesAtLevel reporting zero black moves at level 2;
    // such a capture counts as a win in one ply.
    bool safeCapture = false;
    bool blackWithoutMoves = false;
    // Black captures are never followed as successors; any one marks the black state as able to
    // hold, and the analysis treats it as a draw.
    bool blackCanCapture = false;
    // Successors of quiet moves only, one per move in list order; an entry is -1 when
    // PositionIndex cannot number the board reached.
    std::vector<EndgamePositionIndex> redSuccessors;
    std::vector<EndgamePositionIndex> blackSuccessors;
};

void Expand(CViewerGame &game, EndgamePositionIndex index, Expansion &e) {
    // Reset so a reused Expansion keeps nothing from the previous index.
    e = Expansion{};
    game.SetupFromIndex(index);
    const int blackKing = game.PieceSquare(0, KING_SLOT), redKing = game.PieceSquare(1, KING_SLOT);
    e.facing = game.IsFileClear(std::min(blackKing, redKing), std::max(blackKing, redKing));
    if (e.facing) return;
    // With black in check the red-to-move state is not a position, so red's moves are skipped;
    // black's moves are still listed, since that board with black to move stays valid.
    e.blackInCheck = game.IsBlackKingAttacked();
    if (!e.blackInCheck) {
        const int count = game.LegalMoves(SIDE_RED);
        for (int i = 0; i < count; ++i) {
            const MoveCode move = game.LevelMove(1, i);
            const bool capture = game.Cell(MoveTo(move)) != EMPTY;
            // Each move is taken back before the next, so every move starts from the set-up board
            // and black's list below is generated from it too.
            game.MakeMove(move);
            if (capture)
                e.safeCapture = e.safeCapture || game.LegalMovesAtLevel(SIDE_BLACK, 2) == 0;
            else
                e.redSuccessors.push_back(game.PositionIndex());
            game.TakeBack();
        }
    }
    const int count = game.LegalMoves(SIDE_BLACK);
    e.blackWithoutMoves = count == 0;
    for (int i = 0; i < count; ++i) {
        const MoveCode move = game.LevelMove(1, i);
        if (game.Cell(MoveTo(move)) != EMPTY) {
            e.blackCanCapture = true;
            continue;
        }
        game.MakeMove(move);
        e.blackSuccessors.push_back(game.PositionIndex());
        game.TakeBack();
    }
}

// Edges in compressed rows: the targets of row i lie in [offsets[i], offsets[i + 1]).
struct Graph {
    // One more element than rows: offsets[0] is 0 and each later value is the running count of
    // targets.
    std::vector<int> offsets;
    std::vector<EndgamePositionIndex> targets;

    std::span<const EndgamePositionIndex> Row(int i) const {
        return {targets.data() + offsets[i], targets.data() + offsets[i + 1]};
    }
};

// Counting sort by target. Example with 3 nodes and edges 0→2, 1→2, 1→0: offsets become {0,1,1,3},
// row 0 holds {1}, row 2 holds {0,1}; sources stay ascending and duplicate edges are kept.
Graph Reverse(const Graph &graph, int nodes) {
    Graph reversed;
    reversed.offsets.assign(nodes + 1, 0);
    for (EndgamePositionIndex target : graph.targets)
        ++reversed.offsets[target + 1];
    for (int i = 0; i < nodes; ++i)
        reversed.offsets[i + 1] += reversed.offsets[i];
    reversed.targets.resize(graph.targets.size());
    // Next free slot of each reversed row.
    std::vector<int> fill(reversed.offsets.begin(), reversed.offsets.end() - 1);
    for (int source = 0; source < nodes; ++source)
        for (EndgamePositionIndex target : graph.Row(source))
            reversed.targets[fill[target]++] = source;
    return reversed;
}

} // namespace

std::vector<EndgameDbEntry> GenerateEndgameTable(EndgameTableStatistics *statistics) {
    constexpr int N = ENDGAME_INDEX_COUNT;
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Yaxo);
    std::vector<uint8_t> facing(N), blackInCheck(N), safeCapture(N), blackWithoutMoves(N), blackCanCapture(N);
    Graph redMoves, blackMoves;
    redMoves.offsets.assign(N + 1, 0);
    blackMoves.offsets.assign(N + 1, 0);
    EndgameTableStatistics stats;
    stats.indexes = N;
    Expansion e;
    // Indexes go in ascending order, which the offsets rely on: each row ends where the targets
    // stood after its index was expanded.
    for (EndgamePositionIndex i = 0; i < N; ++i) {
        Expand(*game, i, e);
        facing[i] = e.facing;
        blackInCheck[i] = e.blackInCheck;
        safeCapture[i] = e.safeCapture;
        blackWithoutMoves[i] = e.blackWithoutMoves;
        blackCanCapture[i] = e.blackCanCapture;
        // Unnumbered successors are dropped and counted; a dropped black move is also missing from
        // that state's unresolved count below.
        for (EndgamePositionIndex j : e.redSuccessors)
            if (j >= 0)
                redMoves.targets.push_back(j);
            else
                ++stats.anomalies;
        for (EndgamePositionIndex j : e.blackSuccessors)
            if (j >= 0)
                blackMoves.targets.push_back(j);
            else
                ++stats.anomalies;
        redMoves.offsets[i + 1] = static_cast<int>(redMoves.targets.size());
        blackMoves.offsets[i + 1] = static_cast<int>(blackMoves.targets.size());
    }
    const auto redValid = [&](int i) { return !facing[i] && !blackInCheck[i]; };
    // A red move must land on an existing black state and a black move on a valid red state; any
    // other landing is counted.
    for (EndgamePositionIndex j : redMoves.targets)
        stats.anomalies += facing[j];
    for (EndgamePositionIndex j : blackMoves.targets)
        stats.anomalies += !redValid(j);

    // Layers of growing distance: black states lost at an even distance, red states won at the odd one after.
    const Graph redBefore = Reverse(blackMoves, N); // red state -> the black states that move into it
    const Graph blackBefore = Reverse(redMoves, N); // black state -> the red states that move into it
    std::vector<int> redDistance(N, -1), blackDistance(N, -1), unresolved(N);
    // Quiet black moves not yet known to reach a red win; duplicate edges recur in the reversed
    // rows as often, so the counts stay matched.
    for (int i = 0; i < N; ++i)
        unresolved[i] = blackMoves.offsets[i + 1] - blackMoves.offsets[i];
    std::vector<int> lost, won;
    for (int i = 0; i < N; ++i) {
        // Black without a legal move is lost at distance 0.
        if (!facing[i] && blackWithoutMoves[i]) {
            blackDistance[i] = 0;
            lost.push_back(i);
        }
    }
    for (int level = 0;; level += 2) {
        won.clear();
        // Only at level 0 do safe captures seed red wins at distance 1, alongside red moves into
        // the states lost at 0.
        if (level == 0) {
            for (int i = 0; i < N; ++i) {
                if (redValid(i) && safeCapture[i]) {
                    redDistance[i] = 1;
                    won.push_back(i);
                }
            }
        }
        // Layers are processed in order, so a red state keeps the first, hence smallest, distance
        // that reaches it.
        for (int b : lost) {
            for (int r : blackBefore.Row(b)) {
                if (redDistance[r] < 0 && redValid(r)) {
                    redDistance[r] = level + 1;
                    won.push_back(r);
                }
            }
        }
        lost.clear();
        for (int r : won) {
            for (int b : redBefore.Row(r)) {
                // Settled, facing and rook-taking black states are never decremented; the last
                // quiet move to resolve fixes the distance, the longest because layers grow.
                // Example: with moves to red wins at 1 and 3, a black state reaches zero only at
                // level 2 and gets 4.
                if (blackDistance[b] >= 0 || facing[b] || blackCanCapture[b]) continue;
                if (--unresolved[b] == 0) {
                    blackDistance[b] = level + 2;
                    lost.push_back(b);
                }
            }
        }
        if (won.empty() && lost.empty()) break;
    }

    std::vector<EndgameDbEntry> entries(N);
    for (int i = 0; i < N; ++i) {
        if (facing[i]) {
            entries[i] = ENDGAME_NO_POSITION;
            ++stats.noPosition;
            continue;
        }
        EndgameValue red = ENDGAME_DRAW, black = ENDGAME_DRAW;
        if (blackInCheck[i]) {
            red = ENDGAME_NO_VALUE;
            ++stats.blackInCheck;
        } else {
            ++stats.redToMove;
            if (redDistance[i] > 0) {
                // Example: a red win in 1 ply stores 127; a black loss in 2 plies stores 126.
                red = static_cast<EndgameValue>(ENDGAME_CONVERSION_BASE - redDistance[i]);
                ++stats.redWins;
                ++stats.redWinsByDistance[redDistance[i]];
                stats.longestRedWin = std::max(stats.longestRedWin, redDistance[i]);
            }
        }
        ++stats.blackToMove;
        if (blackDistance[i] == 0) {
            black = ENDGAME_MATED;
            ++stats.blackWithoutMoves;
            ++stats.blackLoses;
        } else if (blackDistance[i] > 0) {
            black = static_cast<EndgameValue>(ENDGAME_CONVERSION_BASE - blackDistance[i]);
            ++stats.blackLoses;
            stats.longestBlackLoss = std::max(stats.longestBlackLoss, blackDistance[i]);
        }
        stats.blackCanTakeRook += blackCanCapture[i];
        entries[i] = MakeEndgameDbEntry(red, black);
        // Both bytes zero: a draw with either side to move.
        stats.bothDraw += entries[i] == 0;
    }
    if (statistics) *statistics = stats;
    return entries;
}

namespace {

EndgameDbEntry Expected(CViewerGame &game, std::span<const EndgameDbEntry> entries, EndgamePositionIndex index,
                        Expansion &e) {
    Expand(game, index, e);
    if (e.facing) return ENDGAME_NO_POSITION;
    // Successors outside the table, including -1, read as 0, a draw.
    const auto stored = [&](EndgamePositionIndex j) -> EndgameDbEntry {
        return j >= 0 && j < static_cast<int>(entries.size()) ? entries[j] : EndgameDbEntry(0);
    };
    // Red to move: the shortest way to a safe capture or to a lost black state.
    EndgameValue red = ENDGAME_NO_VALUE;
    if (!e.blackInCheck) {
        int best = e.safeCapture ? 1 : 0;
        for (EndgamePositionIndex j : e.redSuccessors) {
            const EndgameValue after = BlackToMoveValue(stored(j));
            int distance = 0;
            // Example: a successor storing 126 for black (lost in 2) gives distance 3, and red 125
            // if no shorter way exists.
            if (after == ENDGAME_MATED)
                distance = 1;
            else if (after >= 1 && after <= ENDGAME_CONVERSION_BASE)
                distance = 1 + (ENDGAME_CONVERSION_BASE - after);
            if (distance > 0 && (best == 0 || distance < best)) best = distance;
        }
        red = best > 0 ? static_cast<EndgameValue>(ENDGAME_CONVERSION_BASE - best) : ENDGAME_DRAW;
    }
    // Black to move: lost only when every move leads to a red win; then by the longest of them.
    EndgameValue black = ENDGAME_MATED;
    if (!e.blackWithoutMoves) {
        int longest = 0;
        bool holds = e.blackCanCapture;
        for (EndgamePositionIndex j : e.blackSuccessors) {
            const EndgameValue after = RedToMoveValue(stored(j));
            // A draw, no value or anything above 128 means black has a move that does not lose.
            if (after < 1 || after > ENDGAME_CONVERSION_BASE) {
                holds = true;
                break;
            }
            longest = std::max(longest, ENDGAME_CONVERSION_BASE - after);
        }
        // Example: successors storing 127 and 125 give distances 1 and 3, so black loses in 4 and
        // stores 124.
        black = holds ? ENDGAME_DRAW : static_cast<EndgameValue>(ENDGAME_CONVERSION_BASE - (longest + 1));
    }
    return MakeEndgameDbEntry(red, black);
}

} // namespace

EndgameDbEntry ExpectedEndgameEntry(std::span<const EndgameDbEntry> entries, EndgamePositionIndex index) {
    // A fresh game per call; CheckEndgameTable reuses one game and one Expansion over its whole
    // range.
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Yaxo);
    Expansion e;
    return Expected(*game, entries, index, e);
}

EndgameCheckResult CheckEndgameTable(std::span<const EndgameDbEntry> entries, int first, int last, int stride) {
    EndgameCheckResult result;
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Yaxo);
    Expansion e;
    // first is raised to 0, stride to at least 1, last capped at the index count; indexes past the
    // span compare against 0.
    last = std::min(last, ENDGAME_INDEX_COUNT);
    for (int i = std::max(first, 0); i < last; i += std::max(stride, 1)) {
        ++result.checked;
        const EndgameDbEntry stored = i < static_cast<int>(entries.size()) ? entries[i] : EndgameDbEntry(0);
        const EndgameDbEntry expected = Expected(*game, entries, i, e);
        if (stored == expected) continue;
        ++result.mismatches;
        // Only the first ten texts are kept; mismatches still counts every one.
        if (result.faults.size() < 10) {
            char text[96];
            std::snprintf(text, sizeof text, "index %d: stored %04X, one ply gives %04X", i, stored, expected);
            result.faults.push_back(text);
        }
    }
    return result;
}
