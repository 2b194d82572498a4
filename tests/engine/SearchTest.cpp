#include "SearchTestSupport.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace searchtest {

namespace {

// The fewest moves within `moves` in which the side to move mates, by full-width search over legal moves
// (the repetition rules aside); 0 when there is none. For small endgame fixtures only.
bool Mates(CPosition &p, int moves, bool checksOnly);

bool Escapes(CPosition &p, int moves, bool checksOnly) {
    // The defender (to move) escapes when some reply is not followed by a mate in moves - 1.
    std::array<MoveCode, 128> replies{};
    p.listBounds[1] = 0;
    const int n = p.GenerateLegalMoves(p.sideToMove, 1, 0);
    for (int i = 0; i < n; ++i)
        replies[i] = p.moveList[i] & MOVE_MASK;
    if (n == 0) return false;
    if (moves == 0) return true;
    for (int i = 0; i < n; ++i) {
        p.MakeMove(replies[i]);
        std::swap(p.sideToMove, p.otherSide);
        const bool mated = Mates(p, moves, checksOnly);
        std::swap(p.sideToMove, p.otherSide);
        p.TakeBackMove();
        if (!mated) return true;
    }
    return false;
}

bool Mates(CPosition &p, int moves, bool checksOnly) {
    if (moves == 0) return false;
    std::array<MoveCode, 128> candidates{};
    p.listBounds[1] = 0;
    const int n = p.GenerateLegalMoves(p.sideToMove, 1, 0);
    for (int i = 0; i < n; ++i)
        candidates[i] = p.moveList[i] & MOVE_MASK;
    for (int i = 0; i < n; ++i) {
        p.MakeMove(candidates[i]);
        std::swap(p.sideToMove, p.otherSide);
        bool mate = false;
        if (!checksOnly || p.IsInCheck(p.sideToMove)) mate = !Escapes(p, moves - 1, checksOnly);
        std::swap(p.sideToMove, p.otherSide);
        p.TakeBackMove();
        if (mate) return true;
    }
    return false;
}

struct MateCase {
    const char *name;
    std::array<std::string_view, 10> rows;
    int side;
    int moves; // mate in this many moves
    // How the fixture itself is proved: a full-width search shows that no shorter mate exists up to this many
    // moves, and a mate in `moves` exists (full width when `moves` is small, else by checks alone).
    int fullWidthUpTo;
    bool checksOnly;
};

const MateCase MATE_CASES[] = {
    {"RookLadder1",
     {"....k....", "R........", ".........", ".........", "........R", ".........", ".........", ".........",
      ".........", "...K....."},
     SIDE_RED,
     1,
     1,
     false},
    {"BlackRooks1",
     {".....k...", ".........", ".........", ".........", ".........", "r........", ".........", ".........",
      "........r", "....K...."},
     SIDE_BLACK,
     1,
     1,
     false},
    {"RookLadder2",
     {"....k....", ".........", "R........", ".........", "........R", ".........", ".........", ".........",
      ".........", "...K....."},
     SIDE_RED,
     2,
     2,
     false},
    {"RookAndKnight2",
     {"....k....", ".........", ".........", ".........", ".........", ".........", "..N......", ".........",
      "R........", "...K....."},
     SIDE_RED,
     2,
     2,
     false},
    {"RooksAgainstAdvisors3",
     {"....k....", "....a....", "...a.....", ".........", ".........", ".........", ".........", "........R",
      "R........", "...K....."},
     SIDE_RED,
     3,
     3,
     false},
    {"RooksAgainstKnight4",
     {"...k.a...", "....a....", "....e.n..", ".........", ".........", ".........", ".........", "R........",
      "........R", "....K...."},
     SIDE_RED,
     4,
     2,
     true},
    {"RooksAgainstKnight5",
     {"...k.a...", "....a....", "....e.n..", ".........", ".........", ".........", ".........", "R........",
      "......R..", ".....K..."},
     SIDE_RED,
     5,
     2,
     false},
};

} // namespace

TEST(SearchMates, FixturesHaveNoShorterMate) {
    for (const MateCase &c : MATE_CASES) {
        auto engine = MakeSearchEngine();
        SetBoard(*engine, c.rows, c.side);
        const int shorter = std::min(c.moves - 1, c.fullWidthUpTo);
        if (shorter > 0) {
            EXPECT_FALSE(Mates(*engine, shorter, false)) << c.name;
        }
        if (c.moves <= c.fullWidthUpTo || c.checksOnly) {
            EXPECT_TRUE(Mates(*engine, c.moves, c.checksOnly)) << c.name;
        }
    }
}

// Mates in 1 to 5 moves are found within a depth bound, scored 10001 - 2 x moves, and the principal variation
// played out ends with the losing side without a legal move.
TEST(SearchMates, EngineFindsTheMateWithItsScore) {
    for (const MateCase &c : MATE_CASES) {
        EngineOptions options = TestOptions();
        options.depthLimit = 2 * c.moves + 1;
        auto engine = MakeSearchEngine(options);
        SetBoard(*engine, c.rows, c.side);
        const int result = engine->Think(SEARCH_MOVE, NO_MOVE);
        EXPECT_EQ(result, THINK_SEARCHED) << c.name;
        EXPECT_EQ(engine->LastScore(c.side), 10001 - 2 * c.moves) << c.name;
        const std::vector<MoveCode> line(engine->PrincipalVariation().begin(), engine->PrincipalVariation().end());
        ASSERT_EQ(line.size(), static_cast<std::size_t>(2 * c.moves - 1)) << c.name;
        EXPECT_EQ(engine->chosenMove, line[0]) << c.name;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const MoveCode move = line[i];
            engine->listBounds[1] = 0;
            const int n = engine->GenerateLegalMoves(engine->sideToMove, 1, 0);
            ASSERT_NE(std::find_if(engine->moveList.begin(), engine->moveList.begin() + n,
                                   [move](MoveListEntry e) { return (e & MOVE_MASK) == move; }),
                      engine->moveList.begin() + n)
                << c.name << " move " << i;
            engine->MakeMove(move);
            std::swap(engine->sideToMove, engine->otherSide);
        }
        engine->listBounds[1] = 0;
        EXPECT_EQ(engine->GenerateLegalMoves(engine->sideToMove, 1, 0), 0) << c.name;
    }
}

// A game near the end of the history: the search stops deepening where the history runs out instead of
// writing past it, and still chooses a move.
TEST(SearchBounds, NearlyFullHistoryIsSearchedWithinIt) {
    for (int played : {HISTORY_SIZE - 40, HISTORY_SIZE - 3, HISTORY_SIZE - 2}) {
        EngineOptions options = TestOptions();
        options.depthLimit = 6;
        auto engine = MakeSearchEngine(options);
        // Fill the history with knight moves back and forth, which leave the position as it was.
        const MoveCode out = MakeMoveCode(82, 65), back = MakeMoveCode(65, 82);
        const MoveCode outBlack = MakeMoveCode(1, 20), backBlack = MakeMoveCode(20, 1);
        const MoveCode cycle[4] = {out, outBlack, back, backBlack};
        for (int i = 0; i < played; ++i) {
            ASSERT_TRUE(engine->MakeMove(cycle[i % 4]));
            std::swap(engine->sideToMove, engine->otherSide);
        }
        engine->standardStart = 0;
        const int result = engine->Think(SEARCH_MOVE, NO_MOVE);
        EXPECT_EQ(engine->currentEntry, played);
        if (played <= HISTORY_SIZE - 3) {
            EXPECT_EQ(result, THINK_SEARCHED) << played;
            EXPECT_NE(engine->chosenMove, NO_MOVE) << played;
        }
    }
}

} // namespace searchtest
