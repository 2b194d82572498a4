#include "engine/Engine.h"
#include "engine/EvalTables.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine_test {

namespace {

// Brute force: the best the side to move can gain by capturing on `square` (0 when it had better not), trying
// every capture the movement rules allow.
int BestRecapture(CPosition &p, int square, int side) {
    int n = p.GeneratePseudoLegalMoves(side, 1);
    std::vector<MoveCode> captures;
    for (int i = 0; i < n; ++i)
        if (MoveTo(p.moveList[i] & MOVE_MASK) == square) captures.push_back(p.moveList[i] & MOVE_MASK);
    int best = 0;
    for (MoveCode move : captures) {
        int gain = EXCHANGE_VALUES[PieceTypeOf(p.board[square])];
        p.MakeMove(move);
        gain -= BestRecapture(p, square, OtherSide(side));
        p.TakeBackMove();
        best = std::max(best, gain);
    }
    return best;
}

int BruteExchange(CPosition &p, MoveCode capture) {
    int to = MoveTo(capture);
    int side = PieceSideOf(p.board[MoveFrom(capture)]);
    int gain = EXCHANGE_VALUES[PieceTypeOf(p.board[to])];
    p.MakeMove(capture);
    gain -= BestRecapture(p, to, OtherSide(side));
    p.TakeBackMove();
    return gain;
}

TEST(Exchange, TableOfSmallCases) {
    struct Case {
        const char *name;
        std::array<std::string_view, 10> rows;
        int from;
        int to;
        int value;
        bool swapList;
    } cases[] = {
        {"rook takes a pawn defended by a pawn",
         {"...k.....", ".........", ".........", "....p....", "....p....", ".........", ".........", ".........",
          ".........", "....RK..."},
         85,
         40,
         250 - 1400,
         true},
        {"no recapturer: the victim's value",
         {"...k.....", ".........", ".........", ".........", "....n....", ".........", ".........", ".........",
          ".........", "....RK..."},
         85,
         40,
         600,
         true},
        {"a rook with a cannon behind its screen is searched, not swapped",
         // Red cannon 76 takes the knight on 40 over the pawn on 58; the black rook on 22 takes back, which
         // leaves the black cannon on 4 one screen (the advisor on 13).
         {"....ck...", "....a....", "....r....", ".........", "....n....", ".........", "....P....", ".........",
          "....C....", "...K....."},
         76,
         40,
         600 - 650,
         false},
        {"a pawn leaving opens a cannon's line",
         // Red rook 56 takes the knight on 38; the knight on 31 takes back, the red pawn on 39 takes the knight,
         // and the black cannon on 42 then fires over the black pawn on 40.
         {"....k....", ".........", ".........", "....n....", "..nPp.c..", ".........", "..R......", ".........",
          ".........", "...K....."},
         56,
         38,
         -450,
         false},
    };
    auto e = MakeEngine();
    for (const Case &c : cases) {
        ASSERT_NE(BoardFromRows(c.rows)[c.from], PieceCode(EMPTY)) << c.name;
        ASSERT_TRUE(SetUpBoard(*e, BoardFromRows(c.rows), PieceSideOf(BoardFromRows(c.rows)[c.from]))) << c.name;
        int expected = BruteExchange(*e, MakeMoveCode(c.from, c.to));
        if (c.value != 0) {
            EXPECT_EQ(expected, c.value) << c.name;
        }
        EXPECT_EQ(e->ExchangeValue(c.from, c.to), expected) << c.name;
        // The lists are collected after the first capture.
        PieceCode mover = e->board[c.from], victim = e->board[c.to];
        e->board[c.to] = mover;
        e->board[c.from] = EMPTY;
        e->ComputeOccupancy();
        std::array<uint32_t, 16> re{}, ca{};
        int nre = 0, nca = 0;
        EXPECT_EQ(e->CollectExchangeLists(c.to, re, nre, ca, nca), c.swapList ? 1 : 0) << c.name;
        e->board[c.from] = mover;
        e->board[c.to] = victim;
        e->ComputeOccupancy();
    }
}

TEST(Exchange, KingTakesBackOnlyNextToItInsideItsPalace) {
    auto e = MakeEngine();
    // Red rook takes the advisor on 13; the black king on 4 takes back.
    ASSERT_TRUE(SetUpBoard(*e,
                           BoardFromRows({"....k....", "....a....", ".........", ".........", ".........", ".........",
                                          ".........", ".........", ".........", "...KR...."}),
                           SIDE_RED));
    EXPECT_EQ(e->ExchangeValue(85, 13), 250 - 1400);
    // The same rook taking a pawn on 40, next to no king: the full value.
    ASSERT_TRUE(SetUpBoard(*e,
                           BoardFromRows({".....k...", ".........", ".........", ".........", "....p....", ".........",
                                          ".........", ".........", ".........", "...KR...."}),
                           SIDE_RED));
    EXPECT_EQ(e->ExchangeValue(85, 40), 250);
}

// Every capture of positions from random games: the exchange value equals the brute-force exchange search,
// whether the swap list or the recursive search gave it. The board is left as it was.
TEST(Exchange, AgreesWithBruteForceOverRandomGames) {
    auto e = MakeEngine();
    auto positions = RandomGamePositions(40, 200, 4242);
    int compared = 0;
    int recursive = 0;
    for (const auto &position : positions) {
        LoadPosition(*e, *position);
        int n = e->GeneratePseudoLegalMoves(e->sideToMove, 1);
        std::vector<MoveCode> captures;
        for (int i = 0; i < n; ++i) {
            MoveCode move = e->moveList[i] & MOVE_MASK;
            if (e->board[MoveTo(move)] != EMPTY && PieceTypeOf(e->board[MoveTo(move)]) != KING)
                captures.push_back(move);
        }
        for (MoveCode move : captures) {
            Board before = e->board;
            int value = e->ExchangeValue(MoveFrom(move), MoveTo(move));
            ASSERT_EQ(e->board, before);
            ASSERT_TRUE(e->IsOccupancyConsistent());
            ASSERT_EQ(value, BruteExchange(*e, move)) << "move " << MoveFrom(move) << "-" << MoveTo(move);
            ++compared;
            std::array<uint32_t, 16> re{}, ca{};
            int nre = 0, nca = 0;
            PieceCode mover = e->board[MoveFrom(move)], victim = e->board[MoveTo(move)];
            e->board[MoveTo(move)] = mover;
            e->board[MoveFrom(move)] = EMPTY;
            e->ComputeOccupancy();
            recursive += e->CollectExchangeLists(MoveTo(move), re, nre, ca, nca) == 0 && nre > 0;
            e->board[MoveFrom(move)] = mover;
            e->board[MoveTo(move)] = victim;
            e->ComputeOccupancy();
        }
    }
    EXPECT_GT(compared, 2000);
    EXPECT_GT(recursive, 50);
}

} // namespace

} // namespace engine_test
