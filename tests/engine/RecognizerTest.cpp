/*
 * Tests the engine's endgame recognizers: the material table that picks a recognizer for a pair of
 * material indices, and ProbeRecognizer on small boards. Boards are ten rows of nine characters,
 * uppercase for red and lowercase for black. Each case sets up the board and side with the shared
 * test helpers, prepares a node at the given ply, and checks whether the recognizer answers and,
 * if it does, the exact score.
 */
#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace engine_test {

namespace {

// For every material with fewer than three rooks, cannons and knights in all, the table picks the recognizer
// of that material and no other.
TEST(Recognizers, TableSelectsByMaterial) {
    auto e = MakeEngine();
    for (int mover = 0; mover < 27; ++mover) {
        for (int other = 0; other < 27; ++other) {
            // A material index holds three base-3 digits of 0 to 2 pieces each. Index 9 is a
            // single piece in the top digit, which the expectations tie to the lone rook. The
            // piece totals only label a failure.
            int moverPieces = mover / 9 + mover / 3 % 3 + mover % 3;
            int otherPieces = other / 9 + other / 3 % 3 + other % 3;
            // Only no attackers on either side (0 and 0) and a lone rook against nothing (9 and 0,
            // either way round) have recognizers; every other pair gives nullptr.
            CEngine::Recognizer r = e->RecognizerOf(mover, other);
            if (mover == 0 && other == 0)
                EXPECT_EQ(r, &CEngine::RecognizeNoAttackers);
            else if ((mover == 9 && other == 0) || (mover == 0 && other == 9))
                EXPECT_EQ(r, &CEngine::RecognizeLoneRook);
            else
                EXPECT_EQ(r, nullptr) << mover << " " << other << " " << moverPieces + otherPieces;
        }
    }
}

// One ending: the rows from top to bottom, the side to move, the ply passed to PrepareNodeSearch,
// whether ProbeRecognizer answers (1) or not (0), and the score when it does.
struct Case {
    const char *name;
    std::array<std::string_view, 10> rows;
    int side;
    int ply;
    int answers;
    int score;
};

TEST(Recognizers, SmallEndings) {
    // For example, the lone rook against a bare king at ply 6 scores 2 x 4502 - 6 = 8998 with red
    // to move, and -8998 with black to move. Crossing the river adds 200, giving 9198. The same
    // board at ply 3 gets no answer.
    const Case cases[] = {
        {"bare kings",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         6,
         1,
         0},
        {"kings with defenders",
         {"..eakae..", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "....A....", "..E.KAE.."},
         SIDE_BLACK,
         6,
         1,
         0},
        {"red pawn against two advisors",
         {"...ak....", "....a....", ".........", ".........", ".........", "....P....", ".........", ".........",
          ".........", "...K....."},
         SIDE_RED,
         6,
         1,
         0},
        {"red pawn against one advisor",
         {"...ak....", ".........", ".........", ".........", ".........", "....P....", ".........", ".........",
          ".........", "...K....."},
         SIDE_RED,
         6,
         0,
         0},
        {"black pawn against full defence",
         {"....k....", ".........", ".........", ".........", "....p....", ".........", ".........", "....E....",
          "....A....", "..E.KA..."},
         SIDE_RED,
         6,
         0,
         0},
        {"lone rook against all four defenders",
         {"..eakae..", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "R........", "...K....."},
         SIDE_RED,
         6,
         0,
         0},
        {"lone rook against four defenders and a pawn",
         {"..eakae..", ".........", ".........", ".........", "p........", ".........", ".........", ".........",
          "R........", "...K....."},
         SIDE_RED,
         6,
         1,
         0},
        {"lone rook near the root",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "R........", "....K...."},
         SIDE_RED,
         3,
         0,
         0},
        // k = 2, d = 0, not crossed: 2 x (2 + 4500) - 6.
        {"lone rook against a bare king",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "R........", "....K...."},
         SIDE_RED,
         6,
         1,
         2 * (2 + 4500) - 6},
        {"the same, the defender to move",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "R........", "....K...."},
         SIDE_BLACK,
         6,
         1,
         -(2 * (2 + 4500) - 6)},
        // Crossed the river: + 200.
        {"lone rook across the river",
         {"...k.....", ".........", ".........", "R........", ".........", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         6,
         1,
         2 * (2 + 4500) - 6 + 200},
        // One elephant on the rook's row: d = 1 and + 80.
        {"elephant on the rook's row",
         {"...k.....", ".........", "R...e....", ".........", ".........", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         6,
         1,
         2 * (2 + 4400) - 6 + 200 + 80},
        // Two advisors, no elephant, rook on the king's file 3: d = 2 and + 80.
        {"two advisors, rook on the king's file",
         {"...k.a...", "....a....", ".........", ".........", ".........", ".........", ".........", ".........",
          "...R.....", ".....K..."},
         SIDE_RED,
         6,
         1,
         2 * (2 + 4300) - 6 + 80},
        // Own pieces in front of the rook side's king: k = 0.
        {"rook side's king blocked",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", "....E....",
          "R...A....", "....K...."},
         SIDE_RED,
         6,
         1,
         2 * (0 + 4500) - 6},
        {"rook attacked by the defender",
         {"...k.....", "...R.....", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         6,
         0,
         0},
        // One pawn for the defender and three defenders: 200 x (44 - 3) - ply.
        {"lone rook against pawn and three defenders",
         {"..ea.a...", "....k....", ".........", ".........", "p........", ".........", ".........", ".........",
          ".R.......", "...K....."},
         SIDE_RED,
         6,
         1,
         200 * 41 - 6},
    };
    auto e = MakeEngine();
    for (const Case &c : cases) {
        ASSERT_TRUE(SetUpBoard(*e, BoardFromRows(c.rows), c.side)) << c.name;
        // The ply set here is the one the expected scores subtract, so they change with it.
        e->PrepareNodeSearch(static_cast<uint32_t>(c.ply));
        // The score starts at 12345 so that a value left unwritten cannot pass by chance.
        int score = 12345;
        EXPECT_EQ(e->ProbeRecognizer(-10000, 10000, 24, score), c.answers) << c.name;
        // The score is compared only when the recognizer answers; otherwise nothing is expected of
        // it.
        if (c.answers) {
            EXPECT_EQ(score, c.score) << c.name;
        }
    }
}

} // namespace

} // namespace engine_test
