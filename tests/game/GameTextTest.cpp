// The writers of the text game format, byte for byte.
#include "GameFileSupport.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

namespace gamefile_test {

namespace {

// The only pieces are a red rook and king on row 9 and a black rook and king on row 0; fill first
// sets every square to EMPTY.
Board KingsAndRooks() {
    Board board{};
    board.fill(EMPTY);
    board[Sq(9, 0)] = MakePieceCode(SIDE_RED, ROOK);
    board[Sq(9, 4)] = MakePieceCode(SIDE_RED, KING);
    board[Sq(0, 0)] = MakePieceCode(SIDE_BLACK, ROOK);
    board[Sq(0, 3)] = MakePieceCode(SIDE_BLACK, KING);
    return board;
}

} // namespace

TEST(GameText, MoveSectionLayout) {
    const std::vector<PlyText> plies = {
        {"C2.5", 0, ""}, {"H8+7", 0, "c1"}, {"H2+3", 1, ""}, {"R9.8", 0, "c3"}, {"C8.5", 7, "end"}};
    EXPECT_EQ(WriteMovesSection(plies), "    1. C2.5   H8+7   \n/*c1*/\n" + std::string(21, ' ') +
                                            "    2. H2+3!  R9.8   \n/*c3*/\n"
                                            "    3. C8.5++ \n/*end*/\n");
    const std::vector<PlyText> four = {
        {"C2.5", 0, ""}, {"H8+7", 0, ""}, {"H2+3", 0, ""}, {"R9.8", 0, ""}, {"R1.2", 0, ""}};
    EXPECT_EQ(WriteMovesSection(four), "    1. C2.5   H8+7       2. H2+3   R9.8   \n    3. R1.2   ");
    EXPECT_EQ(WriteMovesSection(std::vector<PlyText>{{"C2.5", 0, "a */ b"}, {"H8+7", 0, ""}}),
              "    1. C2.5   \n/*a *\\x2F b*/\n" + std::string(14, ' ') + "H8+7   ")
        << "a comment cannot end its own block";
}

// The first argument picks the format name: 3 writes ICCS and 0 writes WXF. A setup text goes
// between the header and START, and an empty move list leaves "START{\n }END".
TEST(GameText, WholeGameText) {
    CGameHeader header;
    header.date = 0;
    header.name = {"Black", "Red"};
    const std::vector<PlyText> plies = {{"h2e2", 0, ""}};
    EXPECT_EQ(WriteGameText(3, header, "", plies),
              "FORMAT\tICCS\n" + header.GetText() + "\nSTART{\n    1. h2e2    }END\n");
    EXPECT_EQ(WriteGameText(0, header, "SETUP{x}\n", {}),
              "FORMAT\tWXF\n" + header.GetText() + "\nSETUP{x}\nSTART{\n }END\n");
    EXPECT_STREQ(NotationKindName(1), "SALG");
    EXPECT_STREQ(NotationKindName(2), "LALG");
    // A kind outside the named ones falls back to the WXF name.
    EXPECT_STREQ(NotationKindName(9), "WXF");
}

TEST(GameText, SetupBlock) {
    // A square is written as a column letter and a row digit counted from red's side, so row 9,
    // column 0 is "a0" and row 0, column 3 is "d9". Red's pieces are upper case, black's lower
    // case, and the block closes with the move number and the side to move. The last argument
    // picks the piece symbols: 0 gives single letters, 3 other symbols.
    EXPECT_EQ(WriteSetupBlock(KingsAndRooks(), SIDE_BLACK, 0, 0), "SETUP{\n \tRa0; Ke0; ra9; kd9;  MOVE 1, BLACK }\n");
    EXPECT_EQ(WriteSetupBlock(KingsAndRooks(), SIDE_RED, 0, 3), "SETUP{\n \tXa0; Tge0; xa9; tgd9;  MOVE 1, RED }\n");
    Board initial{};
    CopyInitialBoard(initial);
    const std::string block = WriteSetupBlock(initial, SIDE_RED, 0, 0);
    // The prefix "SETUP{\n \t" is 9 characters and each piece entry such as "Ra0; " is 5, so the
    // first twelve entries end at 9 + 60 = 69.
    EXPECT_EQ(block.substr(0, 9 + 12 * 5), "SETUP{\n \tRa0; Hb0; Ec0; Ad0; Ke0; Af0; Eg0; Hh0; Ri0; Cb2; Ch2; Pa3; ");
    EXPECT_EQ(block.substr(9 + 12 * 5, 3), "\n \t") << "a line break after every twelfth piece";
}

TEST(GameText, BoardDiagram) {
    Board initial{};
    CopyInitialBoard(initial);
    // The move number printed is one more than the third argument: 4 gives "MOVE# - 5".
    const std::string diagram = GetBoardDiagram(initial, SIDE_BLACK, 4, 0);
    const std::string expectedStart = " \tDIAG{\n"
                                      " \t[r][h][e][a][k][a][e][h][r]\n"
                                      " \t |  |  |  | \\|/ |  |  |  |\n"
                                      " \t +--+--+--+--+--+--+--+--+\n"
                                      " \t |  |  |  | /|\\ |  |  |  |\n"
                                      " \t +-[c]-+--+--+--+--+-[c]-+\n"
                                      " \t |  |  |  |  |  |  |  |  |\n";
    EXPECT_EQ(diagram.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(diagram.find(" \t +--+--+--+--+--+--+--+--+\n \t |                       |\n"), std::string::npos)
        << "the river below row 4";
    EXPECT_NE(diagram.find(" \t(R)(H)(E)(A)(K)(A)(E)(H)(R)\n"), std::string::npos);
    const std::string tail = "\n \t  NEXTMOVE-BLACK  MOVE# - 5\n \t}\n";
    EXPECT_EQ(diagram.substr(diagram.size() - tail.size()), tail);
    // The count of line breaks, 1 + 10 + 9 + 2 + 1 = 23, fixes the diagram's height.
    EXPECT_EQ(std::count(diagram.begin(), diagram.end(), '\n'), 1 + 10 + 9 + 2 + 1);
}

TEST(GameText, WxfTextOfAGameFile) {
    CGameFile file;
    file.header.date = 0;
    file.moveCount = 3;
    file.moves[0] = MakeMoveCode(Sq(7, 7), Sq(7, 4));
    file.moves[1] = MakeMoveCode(Sq(0, 7), Sq(2, 6));
    file.moves[2] = MakeMoveCode(Sq(9, 7), Sq(7, 6));
    file.remarkList = {1, 0, 0};
    file.comments = {"x"};
    // This writer numbers moves as "1)", ends each text with " \t", and puts remark 1 as "!".
    // After the comment, 14 spaces stand in for the text before it on the line.
    EXPECT_EQ(file.GetWxfMoves(), "1) C2.5! \t\n/*x*/\n" + std::string(14, ' ') + "H8+7 \t2) H2+3 \t");
    EXPECT_EQ(file.GetWxfText(),
              "FORMAT\tWXF\n" + file.header.GetText() + "\nSTART{\n" + file.GetWxfMoves() + " }END\n");
    EXPECT_EQ(file.GetWxfSetup(), "") << "no block for the initial setup";

    // Writing stops at the first move that does not fit the board.
    file.moves[1] = MakeMoveCode(Sq(4, 4), Sq(5, 4));
    file.comments.clear();
    EXPECT_EQ(file.GetWxfMoves(), "1) C2.5! \t");
    // From row 0, column 0 to row 0, column 1 would take black's own piece.
    file.moves[1] = MakeMoveCode(Sq(0, 0), Sq(0, 1));
    EXPECT_EQ(file.GetWxfMoves(), "1) C2.5! \t") << "a target holding the mover's own piece";
    file.moves[1] = MakeMoveCode(Sq(0, 0), 120);
    EXPECT_EQ(file.GetWxfMoves(), "1) C2.5! \t") << "a square off the board";

    CGameFile setUp;
    setUp.board = KingsAndRooks();
    setUp.startSide = SIDE_BLACK;
    // Without an argument the setup uses symbol system 0; the argument picks another system, as in
    // WriteSetupBlock.
    EXPECT_EQ(setUp.GetWxfSetup(), WriteSetupBlock(KingsAndRooks(), SIDE_BLACK, 0, 0));
    EXPECT_EQ(setUp.GetWxfSetup(3), WriteSetupBlock(KingsAndRooks(), SIDE_BLACK, 0, 3));
}

TEST(GameText, TheUsersOwnSymbolsAreSavedInSystemZero) {
    NotationOptions notation;
    // Systems 0, 3 and 4 are written as they are; 5, the user's own symbols, and the out-of-range
    // 9 are saved as system 0.
    for (const auto &[noSy, expected] : std::vector<std::pair<int, int>>{{0, 0}, {3, 3}, {4, 4}, {5, 0}, {9, 0}}) {
        notation.system = noSy;
        EXPECT_EQ(GetFileSymbolSystem(notation), expected) << noSy;
    }
    notation.setupSystem = 7;
    EXPECT_EQ(GetSetupSymbolSystem(notation), 4);
}

} // namespace gamefile_test
