// The move readers of every notation on hand-made boards: the square each token names, and the tokens that
// name no square on the board.
#include "GameFileSupport.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

namespace gamefile_test {

namespace {

// A board from ten rows of letters (upper case red, lower case black; "." empty); kings where the rows put them.
Board BoardOf(const std::array<std::string_view, 10> &rows) {
    // Each of the ten strings gives one row of nine cells. The letter's index in "rcnpeak" is
    // passed as the piece type, upper case gives red and lower case gives black, and '.' leaves
    // the cell empty.
    Board board{};
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 9; ++column) {
            const char c = rows[row][column];
            const std::string_view letters = "rcnpeak";
            // ORing with 0x20 turns an upper-case letter into its lower-case form, so both sides
            // are found in the same string.
            const std::size_t type = letters.find(static_cast<char>(c | 0x20));
            board[Sq(row, column)] =
                c == '.' ? PieceCode(EMPTY) : MakePieceCode(c >= 'a' ? SIDE_BLACK : SIDE_RED, static_cast<int>(type));
        }
    return board;
}

// Black's pieces fill rows 0 to 3 and red's fill rows 6 to 9. Red is at the bottom, on rows 6 to 9
// of the strings.
const Board INITIAL = BoardOf({"rneakaenr", ".........", ".c.....c.", "p.p.p.p.p", ".........", ".........",
                               "P.P.P.P.P", ".C.....C.", ".........", "RNEAKAENR"});

// Pawns stacked on files, cannons apart, an advisor and elephant in the middle.
const Board CROWDED = BoardOf({"...ak....", ".........", "....P....", "..P...P..", "..P...P..", "..P.C....",
                               ".........", "....E..C.", "....A....", "....K...."});

// One token to read. kind picks the reader (0 standard, 1 algebraic, anything else coordinate),
// and system is copied into symbolSystem.
struct ReadCase {
    const char *name;
    Board board;
    int side;
    int kind;
    int system;
    std::string token;
    MoveCode expected; // NO_MOVE: the token names no move
};

// Reads one token with the reader of the kind on the board; the move read or NO_MOVE.
MoveCode ReadOne(const ReadCase &c, int &errors) {
    // Builds a file holding only the case's board, side, symbol system and single token, so only
    // that token can set the result.
    CGameFile file;
    file.board = c.board;
    file.sideToMove = c.side;
    file.symbolSystem = c.system;
    file.tokens = {c.token};
    if (c.kind == 0)
        file.ReadStandardMoves();
    else if (c.kind == 1)
        file.ReadAlgebraicMoves();
    else
        file.ReadCoordinateMoves();
    // The error count is returned separately because some tests check it even when no move is
    // stored.
    errors = file.errorCount;
    if (file.moveCount == 0) return NO_MOVE;
    const MoveCode move = file.moves[0] & MOVE_MASK;
    // A stored move whose source equals its target is the placeholder a reader leaves for a failed
    // token, so it counts as no move.
    return MoveFrom(move) == MoveTo(move) ? NO_MOVE : move;
}

} // namespace

TEST(MoveReaders, TokensNameTheirSquares) {
    // Covers each notation and symbol system. The standard cases also use front, rear and middle
    // markers on crowded files, and the algebraic cases use file or rank hints to choose between
    // pieces.
    const ReadCase cases[] = {
        {"cannon sideways", INITIAL, SIDE_RED, 0, 0, "c2.5", M(7, 7, 7, 4)},
        {"black knight forward", INITIAL, SIDE_BLACK, 0, 0, "h8+7", M(0, 7, 2, 6)},
        {"red knight forward", INITIAL, SIDE_RED, 0, 0, "h2+3", M(9, 7, 7, 6)},
        {"black rook forward", INITIAL, SIDE_BLACK, 0, 0, "r9+1", M(0, 8, 1, 8)},
        {"system 1 markers", INITIAL, SIDE_RED, 0, 1, "c2=5", M(7, 7, 7, 4)},
        {"system 3 symbols", INITIAL, SIDE_RED, 0, 3, "p2-5", M(7, 7, 7, 4)},
        {"system 3 king", INITIAL, SIDE_RED, 0, 3, "tg5.1", M(9, 4, 8, 4)},
        {"system 3 elephant", INITIAL, SIDE_RED, 0, 3, "t3.5", M(9, 6, 7, 4)},
        {"system 4 king", INITIAL, SIDE_RED, 0, 4, "t5.1", M(9, 4, 8, 4)},
        {"red advisor forward", INITIAL, SIDE_RED, 0, 0, "a4+5", M(9, 5, 8, 4)},
        {"black elephant forward", INITIAL, SIDE_BLACK, 0, 0, "e3+5", M(0, 2, 2, 4)},
        {"front cannon anywhere", CROWDED, SIDE_RED, 0, 0, "c+.1", M(5, 4, 5, 8)},
        {"rear cannon anywhere", CROWDED, SIDE_RED, 0, 0, "c-.1", M(7, 7, 7, 8)},
        {"front pawn of the later file", CROWDED, SIDE_RED, 0, 0, "p+.4", M(3, 6, 3, 5)},
        {"middle pawn",
         BoardOf({"...ak....", ".........", "....P....", "......P..", "......P..", "......P..", ".........",
                  ".........", ".........", "....K...."}),
         SIDE_RED, 0, 0, "p..4", M(4, 6, 4, 5)},
        {"rear pawn", CROWDED, SIDE_RED, 0, 0, "p-.4", M(4, 6, 4, 5)},
        {"advisor from its file, forward", CROWDED, SIDE_RED, 0, 0, "a5+4", M(8, 4, 7, 5)},
        {"king sideways", CROWDED, SIDE_RED, 0, 0, "k5.6", M(9, 4, 9, 3)},
        {"short algebraic", INITIAL, SIDE_RED, 1, 0, "che2", M(7, 7, 7, 4)},
        {"hint taken without a movement test", INITIAL, SIDE_RED, 1, 0, "rai1", M(9, 0, 8, 8)},
        {"short algebraic rook hint",
         BoardOf({"...ak....", ".........", ".........", ".........", ".........", ".........", ".........",
                  ".........", "R.......R", "....K...."}),
         SIDE_RED, 1, 0, "rie1", M(8, 8, 8, 4)},
        {"short algebraic first rook that can go",
         BoardOf({"...ak....", ".........", ".........", ".........", ".........", ".........", ".........",
                  ".........", "R.......R", "....K...."}),
         SIDE_RED, 1, 0, "re1", M(8, 0, 8, 4)},
        {"short algebraic rank hint",
         BoardOf({"...ak....", ".........", ".........", ".........", "R........", ".........", ".........",
                  ".........", "R........", "....K...."}),
         SIDE_RED, 1, 0, "r1a3", M(8, 0, 6, 0)},
        {"long algebraic", INITIAL, SIDE_RED, 2, 0, "ch2e2", M(7, 7, 7, 4)},
        {"ICCS", INITIAL, SIDE_RED, 3, 0, "h2e2", M(7, 7, 7, 4)},
        {"ICCS with a dash", INITIAL, SIDE_RED, 3, 0, "h2-e2", M(7, 7, 7, 4)},
    };
    // Only the move is compared here; the error count is ignored.
    for (const ReadCase &c : cases) {
        int errors = 0;
        EXPECT_EQ(ReadOne(c, errors), c.expected) << c.name << ": " << c.token;
    }
}

TEST(MoveReaders, TokensOffTheBoardAreRefused) {
    // Files and ranks past the edge, pieces that cannot make the step, malformed tokens and empty
    // source squares. Each must yield no move and at least one error.
    const ReadCase cases[] = {
        {"rook past the far edge", INITIAL, SIDE_RED, 0, 0, "r9+10", NO_MOVE},
        {"rook behind its own edge", INITIAL, SIDE_RED, 0, 0, "r9-1", NO_MOVE},
        {"knight to file 0", INITIAL, SIDE_RED, 0, 0, "h2+0", NO_MOVE},
        {"file number 0", INITIAL, SIDE_RED, 0, 0, "c0.5", NO_MOVE},
        {"file number 10", INITIAL, SIDE_RED, 0, 0, "c10.5", NO_MOVE},
        {"huge file number", INITIAL, SIDE_RED, 0, 0, "c99999999999.5", NO_MOVE},
        {"elephant off the edge", INITIAL, SIDE_RED, 0, 0, "e3-1", NO_MOVE},
        {"elephant to file 11", INITIAL, SIDE_BLACK, 0, 0, "e9+11", NO_MOVE},
        {"advisor sideways", INITIAL, SIDE_RED, 0, 0, "a4.5", NO_MOVE},
        {"advisor to file 7", INITIAL, SIDE_RED, 0, 0, "a4+7", NO_MOVE},
        {"knight not moving", INITIAL, SIDE_RED, 0, 0, "h2+2", NO_MOVE},
        {"digits only", INITIAL, SIDE_RED, 0, 0, "c25", NO_MOVE},
        {"no piece", INITIAL, SIDE_RED, 0, 0, "z2.5", NO_MOVE},
        {"no marker, no king", INITIAL, SIDE_RED, 0, 0, "c.5", NO_MOVE},
        {"pawn marker without a crowded file", INITIAL, SIDE_RED, 0, 0, "p+.4", NO_MOVE},
        {"algebraic hint off the board", INITIAL, SIDE_RED, 1, 0, "czh2", NO_MOVE},
        {"algebraic target file j", INITIAL, SIDE_RED, 1, 0, "cj2", NO_MOVE},
        {"algebraic, nothing reaches", INITIAL, SIDE_RED, 1, 0, "ce5", NO_MOVE},
        {"coordinate source letter z", INITIAL, SIDE_RED, 3, 0, "z2e2", NO_MOVE},
        {"coordinate source letter j", INITIAL, SIDE_RED, 3, 0, "j2e2", NO_MOVE},
        {"coordinate too short", INITIAL, SIDE_RED, 3, 0, "h2e", NO_MOVE},
        {"coordinate from an empty square", INITIAL, SIDE_RED, 3, 0, "e4e5", NO_MOVE},
    };
    for (const ReadCase &c : cases) {
        int errors = 0;
        EXPECT_EQ(ReadOne(c, errors), c.expected) << c.name << ": " << c.token;
        EXPECT_GT(errors, 0) << c.name << ": " << c.token;
    }
}

// The standard reader stops at the first bad token and keeps one move. The algebraic and
// coordinate readers store a placeholder for the bad token and read on, keeping three moves.
TEST(MoveReaders, AfterAFailedTokenOnlyTheAlgebraicAndCoordinateReadersGoOn) {
    struct Case {
        int kind;
        std::vector<std::string> tokens;
        int movesRead; // moves stored, placeholders included
        int lastTo;    // the target of the last move
    };
    const Case cases[] = {
        {0, {"c2.5", "zz9", "c8.5"}, 1, Sq(7, 4)},
        {1, {"che2", "zz9", "hg2"}, 3, Sq(7, 6)},
        {3, {"h2e2", "z2e2", "h0g2"}, 3, Sq(7, 6)},
    };
    // The board is left as CGameFile sets it; these tokens rely on that default.
    for (const Case &c : cases) {
        CGameFile file;
        file.tokens = c.tokens;
        if (c.kind == 0)
            file.ReadStandardMoves();
        else if (c.kind == 1)
            file.ReadAlgebraicMoves();
        else
            file.ReadCoordinateMoves();
        EXPECT_EQ(file.moveCount, c.movesRead) << c.kind;
        // The last stored move's target shows that the token after the failure was really read.
        EXPECT_EQ(MoveTo(file.moves[file.moveCount - 1]), c.lastTo) << c.kind;
        EXPECT_GT(file.errorCount, 0) << c.kind;
        if (c.kind != 0) {
            // Slot 1 holds the placeholder for the failed token, whose source and target are the
            // same square.
            EXPECT_EQ(MoveFrom(file.moves[1]), MoveTo(file.moves[1])) << "the placeholder is no move";
        }
    }
}

// IsPieceMove is called directly. A knight is refused when the square next to it toward its jump
// is taken, a cannon may jump one piece to capture, an elephant stays on its own side of the
// river, and a pawn never steps back. Sideways steps are refused on its own side.
TEST(MoveReaders, PieceMoveTestFollowsTheMovementRules) {
    // Two red knights can both reach e2 by their jump, but one has its leg blocked.
    const Board board = BoardOf({"...ak....", ".........", ".........", ".........", ".........", ".........",
                                 ".........", ".N.......", ".P...N...", "....K...."});
    CGameFile file;
    file.board = board;
    EXPECT_TRUE(file.IsPieceMove(Sq(7, 1), Sq(8, 3)));
    file.board[Sq(7, 2)] = MakePieceCode(SIDE_BLACK, PAWN);
    EXPECT_FALSE(file.IsPieceMove(Sq(7, 1), Sq(8, 3))) << "the leg beside the knight is blocked";
    EXPECT_TRUE(file.IsPieceMove(Sq(8, 5), Sq(6, 4)));
    file.board[Sq(7, 5)] = MakePieceCode(SIDE_RED, PAWN);
    EXPECT_FALSE(file.IsPieceMove(Sq(8, 5), Sq(6, 4))) << "the knight's leg is blocked";

    // The writer leaves out the hint when the other knight is blocked; the reader must take the free one.
    CGameFile read;
    // Two red knights, at (7,2) and (7,4), can both reach the target. The pawn at (6,2) blocks the
    // first, so the token without a hint must resolve to the other one with no error.
    read.board = BoardOf({"...ak....", ".........", ".........", ".........", ".........", ".........", "..P......",
                          "..N.N....", ".........", "....K...."});
    read.tokens = {"hd4"};
    read.symbolSystem = 0;
    read.ReadAlgebraicMoves();
    ASSERT_EQ(read.moveCount, 1);
    EXPECT_EQ(read.moves[0], M(7, 4, 5, 3)) << "the knight at (7,2) is blocked by the pawn at (6,2)";
    EXPECT_EQ(read.errorCount, 0);

    CGameFile cannon;
    cannon.board = INITIAL;
    EXPECT_TRUE(cannon.IsPieceMove(Sq(7, 1), Sq(0, 1))) << "a cannon captures over one piece";
    EXPECT_FALSE(cannon.IsPieceMove(Sq(9, 2), Sq(5, 4))) << "an elephant does not cross the river";
    EXPECT_FALSE(cannon.IsPieceMove(Sq(6, 0), Sq(6, 1))) << "a pawn moves sideways only across the river";
    EXPECT_TRUE(cannon.IsPieceMove(Sq(6, 0), Sq(5, 0)));
    EXPECT_FALSE(cannon.IsPieceMove(Sq(6, 0), Sq(7, 0))) << "a pawn never goes back";
    // Squares outside the board range, such as -1 and 95, must be refused rather than read.
    EXPECT_FALSE(cannon.IsPieceMove(-1, 5));
    EXPECT_FALSE(cannon.IsPieceMove(5, 95));
}

// Each of the three readers gets 1004 tokens whose four-token cycle moves two rooks out and back.
// Reading must stop at GAME_FILE_MAX_MOVES with an error.
TEST(MoveReaders, AThousandMovesAtMost) {
    for (int kind : {0, 1, 3}) {
        CGameFile file;
        const char *cycle0[] = {"r9+1", "r1+1", "r9-1", "r1-1"};
        const char *cycle1[] = {"ra1", "ra8", "ra0", "ra9"};
        const char *cycle3[] = {"a0a1", "a9a8", "a1a0", "a8a9"};
        for (int i = 0; i < 1004; ++i)
            file.tokens.push_back(kind == 0 ? cycle0[i % 4] : kind == 1 ? cycle1[i % 4] : cycle3[i % 4]);
        if (kind == 0)
            file.ReadStandardMoves();
        else if (kind == 1)
            file.ReadAlgebraicMoves();
        else
            file.ReadCoordinateMoves();
        EXPECT_EQ(file.moveCount, GAME_FILE_MAX_MOVES) << kind;
        EXPECT_GT(file.errorCount, 0) << kind;
        // Index 999 is the fourth token of a cycle (999 % 4 == 3), so all three notations must
        // decode it to the same move.
        EXPECT_EQ(file.moves[999], M(1, 0, 0, 0)) << kind;
    }
}

} // namespace gamefile_test
