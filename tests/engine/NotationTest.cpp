/*
 * Checks how moves become text. Each test builds a position, either the default CPosition (the
 * opening setup, judging by the cannon on Sq(7, 7)) or one made from ten rows of letters.
 * GetNotationFlags then marks ambiguity and the front, middle or rear piece on a file.
 * CNotation::MoveToText or FormatMove turns the piece, the move and those flags into text for each
 * numbered system, a user system and the standard, algebraic and ICCS kinds. The flags must come
 * from the position before the move is made, so Text reads both the piece and the flags from one
 * position.
 */
#include "engine/Notation.h"

#include "engine/Position.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A position from ten rows of letters (as INITIAL_BOARD), red to move.
std::unique_ptr<CPosition> MakePosition(const std::array<std::string_view, 10> &rows) {
    auto position = std::make_unique<CPosition>();
    const Board board = detail::BoardFromRows(rows);
    // A failed setup only marks the test as failed; the position is still returned, so later
    // expectations run against whatever SetupFromBoard left behind.
    EXPECT_TRUE(position->SetupFromBoard(board));
    return position;
}

std::string Text(const CPosition &position, MoveCode move, int system, int kind,
                 const NotationOptions *user = nullptr) {
    // The piece is read at the move's from-square, so every move given here must start on an
    // occupied square.
    const PieceCode piece = position.board[MoveFrom(move)];
    return CNotation::MoveToText(piece, move, GetNotationFlags(position, move), system, kind, user);
}

} // namespace

TEST(Notation, CentralCannonInEveryKindAndSystem) {
    CPosition position;
    const MoveCode move = M(Sq(7, 7), Sq(7, 4));
    // The other cannon on Sq(7, 1) can also reach Sq(7, 4), hence AMBIGUOUS. Short algebraic then
    // adds the from file: "Che2", not "Ce2".
    EXPECT_EQ(GetNotationFlags(position, move), NOTATION_AMBIGUOUS);
    const struct {
        int system, kind;
        const char *text;
    } cases[] = {
        {0, NOTATION_STANDARD, "C2.5"},
        {1, NOTATION_STANDARD, "C2=5"},
        {2, NOTATION_STANDARD, "C2.5"},
        {3, NOTATION_STANDARD, "P2-5"},
        {4, NOTATION_STANDARD, "P2-5"},
        {0, NOTATION_SHORT_ALGEBRAIC, "Che2"},
        {3, NOTATION_SHORT_ALGEBRAIC, "Phe2"},
        {0, NOTATION_LONG_ALGEBRAIC, "Ch2e2"},
        {0, NOTATION_ICCS, "h2e2"},
        {4, NOTATION_ICCS, "h2e2"},
        {0, 4, ""},
    };
    // In "C2.5" the from column 7 becomes red file 9 - 7 = 2, "." marks a sideways move and column
    // 4 becomes file 5. Systems 1, 3 and 4 swap only the letters and markers. Kind 4 is not one of
    // the named kinds and gives empty text.
    for (const auto &c : cases)
        EXPECT_EQ(Text(position, move, c.system, c.kind), c.text) << c.system << "/" << c.kind;
}

TEST(Notation, StandardMovesOfBothSidesCountFilesFromTheirOwnRight) {
    CPosition position;
    const struct {
        int from, to, system;
        const char *text;
    } cases[] = {
        {Sq(9, 1), Sq(7, 2), 0, "H8+7"}, // knight: target file, never a distance
        {Sq(9, 1), Sq(7, 2), 2, "N8+7"},
        {Sq(9, 0), Sq(8, 0), 0, "R9+1"}, // rook: distance
        {Sq(9, 4), Sq(8, 4), 0, "K5+1"}, // king forward by one
        {Sq(9, 4), Sq(8, 4), 2, "G5+1"},
        {Sq(9, 4), Sq(8, 4), 3, "Tg5.1"},
        {Sq(9, 4), Sq(8, 4), 4, "T5.1"},
        {Sq(9, 2), Sq(7, 4), 0, "E7+5"}, // elephant: target file
        {Sq(9, 2), Sq(7, 4), 4, "V7.5"},
        {Sq(9, 3), Sq(8, 4), 0, "A6+5"}, // advisor: target file
        {Sq(6, 0), Sq(5, 0), 0, "P9+1"},
        {Sq(2, 1), Sq(2, 4), 0, "C2.5"}, // black cannon: files from black's right
        {Sq(0, 1), Sq(2, 2), 0, "H2+3"}, // black knight advances to a larger row
        {Sq(0, 0), Sq(1, 0), 1, "R1+1"},
    };
    // Red files are 9 - column and black files are column + 1, so the black cannon on column 1 is
    // file 2. Knights, elephants and advisors write the target file after the marker; rooks, kings
    // and pawns moving straight write the distance.
    for (const auto &c : cases)
        EXPECT_EQ(Text(position, M(c.from, c.to), c.system, NOTATION_STANDARD), c.text) << c.text;
}

TEST(Notation, RetreatsAndSidewaysMoves) {
    auto position = MakePosition({
        "....k....",
        ".........",
        ".........",
        ".........",
        ".........",
        "....R....",
        ".........",
        "..N......",
        "...KA....",
        ".........",
    });
    // The rook goes from row 5 to row 9, a retreat of four rows.
    EXPECT_EQ(Text(*position, M(Sq(5, 4), Sq(9, 4)), 0, 0), "R5-4");
    EXPECT_EQ(Text(*position, M(Sq(5, 4), Sq(5, 0)), 0, 0), "R5.9");
    // System 3 writes a sideways move with "-" and a retreat with "/" (see the king's "Tg6/1"
    // below).
    EXPECT_EQ(Text(*position, M(Sq(5, 4), Sq(5, 0)), 3, 0), "X5-9");
    // Sq(8, 4) to Sq(9, 5) is a retreat from file 5 to file 9 - 5 = 4.
    EXPECT_EQ(Text(*position, M(Sq(8, 4), Sq(9, 5)), 0, 0), "A5-4");
    EXPECT_EQ(Text(*position, M(Sq(7, 2), Sq(9, 1)), 0, 0), "H7-8");
    EXPECT_EQ(Text(*position, M(Sq(8, 3), Sq(9, 3)), 3, 0), "Tg6/1");
}

TEST(Notation, LikePiecesOnOneFileGetPositionMarkers) {
    auto position = MakePosition({
        "....k....",
        ".........",
        "....P....",
        "....P....",
        "....p....",
        "....P....",
        ".........",
        "....p....",
        ".........",
        "....K....",
    });
    const MoveCode front = M(Sq(2, 4), Sq(1, 4));
    const MoveCode middle = M(Sq(3, 4), Sq(3, 3));
    const MoveCode rear = M(Sq(5, 4), Sq(5, 3));
    // Red's three pawns on column 4 stand on rows 2, 3 and 5, so the smallest row is front. When a
    // marker is used, the from file is left out of the text.
    EXPECT_EQ(GetNotationFlags(*position, front), NOTATION_FRONT);
    EXPECT_EQ(GetNotationFlags(*position, middle), NOTATION_MIDDLE);
    EXPECT_EQ(GetNotationFlags(*position, rear), NOTATION_REAR);
    // System 0 writes "+" both as the front marker and for an advance.
    EXPECT_EQ(Text(*position, front, 0, 0), "P++1");
    EXPECT_EQ(Text(*position, middle, 0, 0), "P..6");
    EXPECT_EQ(Text(*position, middle, 1, 0), "P==6");
    EXPECT_EQ(Text(*position, rear, 0, 0), "P-.6");
    EXPECT_EQ(Text(*position, rear, 3, 0), "Bs-6");

    // For black the front pawn is the one nearer row 9.
    position->sideToMove = SIDE_BLACK;
    position->otherSide = SIDE_RED;
    EXPECT_EQ(GetNotationFlags(*position, M(Sq(7, 4), Sq(8, 4))), NOTATION_FRONT);
    EXPECT_EQ(GetNotationFlags(*position, M(Sq(4, 4), Sq(4, 3))), NOTATION_REAR);
    EXPECT_EQ(Text(*position, M(Sq(7, 4), Sq(8, 4)), 0, 0), "P++1");
    EXPECT_EQ(Text(*position, M(Sq(4, 4), Sq(4, 3)), 0, 0), "P-.4");
}

TEST(Notation, ShortAlgebraicDisambiguatesByRankOnOneFileAndByFileOtherwise) {
    auto position = MakePosition({
        "....k....",
        ".........",
        ".........",
        ".........",
        ".........",
        "...N.....",
        "R........",
        ".........",
        "....A....",
        "RN.K.....",
    });
    const MoveCode sameFile = M(Sq(9, 0), Sq(8, 0));
    // Both red rooks stand on column 0, so the rear one is also SAME_FILE. Short algebraic then
    // names its from rank, 9 - 9 = 0, as in "R0a1".
    EXPECT_EQ(GetNotationFlags(*position, sameFile), NOTATION_REAR | NOTATION_AMBIGUOUS | NOTATION_SAME_FILE);
    EXPECT_EQ(Text(*position, sameFile, 0, NOTATION_SHORT_ALGEBRAIC), "R0a1");
    EXPECT_EQ(Text(*position, sameFile, 0, NOTATION_STANDARD), "R-+1");
    const MoveCode otherFile = M(Sq(9, 1), Sq(7, 2));
    EXPECT_EQ(GetNotationFlags(*position, otherFile), NOTATION_AMBIGUOUS);
    // The knight on Sq(5, 3) can also reach Sq(7, 2), but it stands on another file. The from file
    // "b" therefore disambiguates, and rank 2 is 9 - 7.
    EXPECT_EQ(Text(*position, otherFile, 0, NOTATION_SHORT_ALGEBRAIC), "Hbc2");
    EXPECT_EQ(Text(*position, otherFile, 0, NOTATION_LONG_ALGEBRAIC), "Hb0c2");
    const MoveCode alone = M(Sq(6, 0), Sq(6, 4));
    // The front rook's target e3 is reachable by no other rook, so the flags carry FRONT without
    // AMBIGUOUS, and the algebraic text has no disambiguation.
    EXPECT_EQ(GetNotationFlags(*position, alone), NOTATION_FRONT);
    EXPECT_EQ(Text(*position, alone, 0, NOTATION_SHORT_ALGEBRAIC), "Re3");
    EXPECT_EQ(Text(*position, alone, 0, NOTATION_STANDARD), "R+.5");
}

TEST(Notation, UserSystemWritesItsOwnSymbolsWholeWithSystemZeroNumbers) {
    NotationOptions user;
    user.system = 5;
    user.pieceSymbols[CANNON] = "Pao";
    user.positionMarkers = {"Qian", "Zhong", "Hou"};
    user.movementMarkers = {"Jin", "Ping", "Tui"};
    CPosition position;
    EXPECT_EQ(Text(position, M(Sq(7, 7), Sq(7, 4)), 5, 0, &user), "Pao2Ping5");
    // With these options, system 9 gives the same text as system 5. ICCS ignores the user symbols.
    // The file numbers follow system 0, so 2 and 5 are counted from red's right.
    EXPECT_EQ(Text(position, M(Sq(7, 7), Sq(7, 4)), 9, 0, &user), "Pao2Ping5");
    EXPECT_EQ(Text(position, M(Sq(7, 7), Sq(7, 4)), 5, NOTATION_ICCS, &user), "h2e2");
    EXPECT_EQ(FormatMove(user, position.board[Sq(9, 4)], M(Sq(9, 4), Sq(8, 4))), "G5Jin1");
    // The defaults: "R", "C", "K", "S", "B", "E", "G" and "+", "=", "-".
    NotationOptions defaults;
    defaults.system = 5;
    EXPECT_EQ(FormatMove(defaults, position.board[Sq(7, 7)], M(Sq(7, 7), Sq(7, 4))), "C2=5");
}

TEST(Notation, FormatMoveFollowsTheOptionsKindAndSystem) {
    NotationOptions notation;
    CPosition position;
    const PieceCode cannon = position.board[Sq(7, 7)];
    const MoveCode move = M(Sq(7, 7), Sq(7, 4));
    EXPECT_EQ(FormatMove(notation, cannon, move, NOTATION_AMBIGUOUS), "C2.5");
    notation.kind = NOTATION_SHORT_ALGEBRAIC;
    notation.system = 2;
    EXPECT_EQ(FormatMove(notation, cannon, move, NOTATION_AMBIGUOUS), "Che2");
    // This call passes no flags, so the knight's text carries no from file.
    EXPECT_EQ(FormatMove(notation, position.board[Sq(9, 1)], M(Sq(9, 1), Sq(7, 2))), "Nc2");
}

TEST(Notation, ResultMarkersAndMovesWithoutAPiece) {
    const struct {
        PieceCode piece;
        MoveCode move;
        const char *text;
    } cases[] = {
        {EMPTY, 101, "  1-0 (Red won)"},
        {EMPTY, 102, "  0-1 (Blue won)"},
        {EMPTY, 103, "  0.5-0.5 (Draw)"},
        {EMPTY, 100, " 0-0 (NA)"},
        {EMPTY, 104, " 0-0 (NA)"},
        {EMPTY, MakeMoveCode(64, 67), "(NA)"},
        {MakePieceCode(SIDE_RED, CANNON), MakeMoveCode(64, 95), "(NA)"},
        {MakePieceCode(SIDE_RED, CANNON), MakeMoveCode(91, 67), "(NA)"},
    };
    // The text is checked for every kind from 0 to 3, with flags 0 and system 0. Result codes 101
    // to 103 give a result line, other codes near them give " 0-0 (NA)", and the remaining moves
    // give "(NA)".
    for (const auto &c : cases)
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_EQ(CNotation::MoveToText(c.piece, c.move, 0, 0, kind, nullptr), c.text) << c.move;
}

TEST(Notation, FindPieceTriesTheKingFirst) {
    const struct {
        const char *text;
        int system, type;
    } cases[] = {
        {"tg5.1", 3, KING},  {"t5.3", 3, ELEPHANT}, {"t5.1", 4, KING},   {"v3.5", 4, ELEPHANT}, {"h2+3", 0, KNIGHT},
        {"n2+3", 2, KNIGHT}, {"g5+1", 2, KING},     {"m2.3", 3, KNIGHT}, {"z5+1", 0, -1},       {"", 0, -1},
    };
    // In system 3 the king's "tg" begins with the elephant's "t". Trying the king first is what
    // makes "tg5.1" a king while "t5.3" stays an elephant. Lowercase input matches, and an unknown
    // letter or empty text gives -1.
    for (const auto &c : cases)
        EXPECT_EQ(CNotation::FindPiece(c.text, c.system), c.type) << c.text << " in " << c.system;
}

TEST(Notation, SymbolAccessors) {
    EXPECT_EQ(CNotation::GetPieceSymbol(MakePieceCode(SIDE_BLACK, KING), 3), "Tg");
    EXPECT_EQ(CNotation::GetPieceSymbol(EMPTY, 0), "");
    EXPECT_EQ(CNotation::GetPositionMarker(1, 1), "=");
    EXPECT_EQ(CNotation::GetMovementMarker(2, 3), "/");
    EXPECT_EQ(CNotation::GetSymbolLetters(4), "xpmbtsv.-/");
}

TEST(Notation, FlagsOffTheBoardAreZero) {
    CPosition position;
    // 95 and 120 lie beyond the board's squares, so no flag is set.
    EXPECT_EQ(GetNotationFlags(position, MakeMoveCode(95, 3)), 0u);
    EXPECT_EQ(GetNotationFlags(position, MakeMoveCode(3, 120)), 0u);
}
