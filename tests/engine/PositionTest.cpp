/*
 * Tests CPosition and the Zobrist keys from PositionKeys: fixed key values, incremental keys
 * against recomputation over random games, setup validation, and the bookkeeping of piece lists,
 * counts and history. Squares run 0 to 89, with row = square / 9 as the case names show. Boards
 * are built on an EMPTY-filled board, and IsConsistent checks that lists, counts, occupancy and
 * side words agree with the board. MakeMove leaves sideToMove and otherSide alone, so the tests
 * swap them where the side matters.
 */
#include "engine/Position.h"
#include "engine/PositionKeys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr PieceCode Piece(int side, int type) {
    return MakePieceCode(side, type);
}

// EMPTY, not zero, marks an empty cell; setup refuses a zero cell, as the table below shows.
Board EmptyBoard() {
    Board board;
    board.fill(EMPTY);
    return board;
}

// Board with the black king on 3, the red king on 85 and the given extra pieces.
Board KingsAnd(std::initializer_list<std::pair<int, PieceCode>> pieces) {
    // The kings on 3 and 85 stand in columns 3 and 4, so they are not on one file.
    Board board = EmptyBoard();
    board[3] = Piece(SIDE_BLACK, KING);
    board[85] = Piece(SIDE_RED, KING);
    for (auto [square, code] : pieces)
        board[square] = code;
    return board;
}

// Lists, slot bits and counts agree with the board.
::testing::AssertionResult IsConsistent(const CPosition &position) {
    // One counter per side and piece type, indexed side * 7 + type to match pieceCounts.
    std::array<uint32_t, 14> counts{};
    int listed = 0;
    for (int square = 0; square < BOARD_SIZE; ++square) {
        PieceCode cell = position.board[square];
        if (cell == EMPTY) continue;
        int side = PieceSideOf(cell);
        ++counts[SideIndex(side) * 7 + PieceTypeOf(cell)];
        // A cell's slot bits name the list entry that must hold its square.
        if (position.pieceLists[SideIndex(side)][PieceSlotOf(cell)] != square)
            return ::testing::AssertionFailure() << "cell " << square << " not in its list slot";
        ++listed;
    }
    // Subtracting every used list slot must bring listed back to 0; otherwise the lists hold
    // squares the board does not account for.
    for (int index = 0; index < 2; ++index)
        for (int slot = 0; slot < PIECE_SLOTS; ++slot)
            if (position.pieceLists[index][slot] != OFF_BOARD) --listed;
    if (listed != 0) return ::testing::AssertionFailure() << "lists and board hold different numbers of pieces";
    if (counts != position.pieceCounts) return ::testing::AssertionFailure() << "piece counts differ from the board";
    if (!position.IsOccupancyConsistent())
        return ::testing::AssertionFailure() << "occupancy masks differ from the board";
    if (position.otherSide != OtherSide(position.sideToMove))
        return ::testing::AssertionFailure() << "side words disagree";
    return ::testing::AssertionSuccess();
}

TEST(PositionKeys, GoldenKeys) {
    CPosition position;
    EXPECT_EQ(position.positionKey, 0x3A4BA1568AD08F55ull);
    EXPECT_EQ(theInitialKey, 0x3A4BA1568AD08F55ull);

    // Square 67 is empty on the initial board, so swapping 64 or 70 into it gives the board after
    // that move. 64 and 70 sit in columns 1 and 7, mirror images across column 4.
    Board central = INITIAL_BOARD;
    std::swap(central[64], central[67]);
    Board mirrored = INITIAL_BOARD;
    std::swap(mirrored[70], mirrored[67]);
    EXPECT_EQ(ComputeBoardKey(central), 0x747A1E418C53214Bull);
    EXPECT_EQ(ComputeBoardKey(mirrored), 0x92943B73A66C23A1ull);
    // The mirrored key of each board equals the plain key of the other.
    EXPECT_EQ(ComputeMirroredBoardKey(central), ComputeBoardKey(mirrored));
    EXPECT_EQ(ComputeMirroredBoardKey(mirrored), ComputeBoardKey(central));

    // Making 64-67 incrementally must reach the key computed for the swapped board.
    ASSERT_TRUE(position.MakeMove(MakeMoveCode(64, 67)));
    EXPECT_EQ(position.positionKey, 0x747A1E418C53214Bull);
}

TEST(PositionKeys, GeneratorIsDeterministicPerObjectAndTableHasHoles) {
    Random64 first;
    Random64 second;
    // Two fresh generators give the same first value, so every object starts the same sequence;
    // the next value equals ZOBRIST_KEYS[8][0].
    EXPECT_EQ(first(), second());
    EXPECT_EQ(first(), ZOBRIST_KEYS[8][0]);
    for (int square = 0; square < 128; ++square) {
        EXPECT_EQ(ZOBRIST_KEYS[7][square], 0u);
        EXPECT_EQ(ZOBRIST_KEYS[15][square], 0u);
    }
    EXPECT_EQ(ZOBRIST_KEYS[0][90], 0u);
    EXPECT_NE(ZOBRIST_KEYS[14][89], 0u);
}

TEST(PositionKeys, StructureKeyCoversPawnsElephantsAdvisorsKingsOnly) {
    CPosition position;
    ASSERT_TRUE(position.SetupFromBoard(
        KingsAnd({{0, Piece(SIDE_BLACK, ROOK)}, {81, Piece(SIDE_RED, ROOK)}, {19, Piece(SIDE_BLACK, CANNON)}})));
    // With a rook and a cannon also on the board, the structure key is just the two kings'
    // entries. Red pieces use table row type + 8.
    EXPECT_EQ(position.structureKey, ZOBRIST_KEYS[KING][3] ^ ZOBRIST_KEYS[KING + 8][85]);
}

TEST(PositionKeys, SameBoardBySeveralMoveOrdersHasOneKey) {
    CPosition a;
    a.MakeMove(MakeMoveCode(64, 67));
    a.MakeMove(MakeMoveCode(1, 20));
    a.MakeMove(MakeMoveCode(88, 69));
    CPosition b;
    b.MakeMove(MakeMoveCode(88, 69));
    b.MakeMove(MakeMoveCode(1, 20));
    b.MakeMove(MakeMoveCode(64, 67));
    // Keys depend only on the board, so different move orders that reach the same board agree.
    EXPECT_EQ(a.positionKey, b.positionKey);
    EXPECT_EQ(a.structureKey, b.structureKey);
}

// Random games: after every make the keys equal a recomputation, after every take-back the earlier state.
TEST(PositionKeys, IncrementalKeysMatchRecomputationOverRandomGames) {
    // The fixed seed makes all 200 games, of at most 150 plies each, repeat exactly on every run.
    std::mt19937 random(12345);
    for (int game = 0; game < 200; ++game) {
        CPosition position;
        std::vector<std::pair<PositionKey, StructureKey>> keys;
        std::vector<Board> boards;
        for (int ply = 0; ply < 150; ++ply) {
            int count = position.GenerateLegalMoves(position.sideToMove, 1, 0);
            if (count == 0) break;
            // Keys and board are saved before each move, so the take-back loop can compare them in
            // reverse order.
            keys.emplace_back(position.positionKey, position.structureKey);
            boards.push_back(position.board);
            ASSERT_TRUE(position.MakeMove(position.moveList[random() % count]));
            std::swap(position.sideToMove, position.otherSide);
            // A new position given only the board recomputes both keys from scratch.
            CPosition fresh;
            fresh.board = position.board;
            fresh.ComputeKeys();
            ASSERT_EQ(position.positionKey, fresh.positionKey);
            ASSERT_EQ(position.structureKey, fresh.structureKey);
            ASSERT_TRUE(IsConsistent(position));
        }
        while (!keys.empty()) {
            // Each take-back must restore the saved keys and board exactly; once the history is
            // empty, a further take-back fails.
            ASSERT_TRUE(position.TakeBackMove());
            std::swap(position.sideToMove, position.otherSide);
            ASSERT_EQ(position.positionKey, keys.back().first);
            ASSERT_EQ(position.structureKey, keys.back().second);
            ASSERT_EQ(position.board, boards.back());
            ASSERT_TRUE(IsConsistent(position));
            keys.pop_back();
            boards.pop_back();
        }
        EXPECT_FALSE(position.TakeBackMove());
    }
}

TEST(Position, ConstructionAndInitialLists) {
    CPosition position;
    EXPECT_EQ(position.sideToMove, SIDE_RED);
    EXPECT_EQ(position.otherSide, SIDE_BLACK);
    EXPECT_EQ(position.standardStart, 1);
    EXPECT_EQ(position.chosenMove, NO_MOVE);
    EXPECT_EQ(position.KingSquare(SIDE_RED), 85);
    EXPECT_EQ(position.board[85], 262166u | 15u << 19);
    // List 0 holds squares 0 and 8 in slots 0 and 1, and list 1 holds 81 and 89: the corners of
    // rows 0 and 9.
    EXPECT_EQ(position.pieceLists[0][0], 0);
    EXPECT_EQ(position.pieceLists[0][1], 8);
    EXPECT_EQ(position.pieceLists[1][0], 81);
    EXPECT_EQ(position.pieceLists[1][1], 89);
    EXPECT_EQ(position.PieceCount(SIDE_BLACK, PAWN), 5u);
    EXPECT_TRUE(IsConsistent(position));
}

TEST(Position, InitialBoardTest) {
    Board board = INITIAL_BOARD;
    std::mt19937 random(7);
    for (PieceCode &cell : board)
        if (cell != EMPTY) cell |= static_cast<PieceCode>(random() % 16) << PIECE_SLOT_SHIFT;
    EXPECT_TRUE(IsInitialBoard(board));
    std::swap(board[54], board[45]);
    EXPECT_FALSE(IsInitialBoard(board));
}

TEST(Position, SetupFromBoardRefusesInvalidBoardAndKeepsPosition) {
    CPosition position;
    position.MakeMove(MakeMoveCode(64, 67));
    Board before = position.board;
    PositionKey key = position.positionKey;
    Board twoKings = KingsAnd({{5, Piece(SIDE_BLACK, KING)}});
    // A refused setup leaves the previous board, key and lists untouched.
    EXPECT_FALSE(position.SetupFromBoard(twoKings));
    EXPECT_EQ(position.board, before);
    EXPECT_EQ(position.positionKey, key);
    EXPECT_TRUE(IsConsistent(position));
}

TEST(Position, SetupFromBoardSetsStandardStartOnlyForTheInitialSetup) {
    CPosition position;
    ASSERT_TRUE(position.SetupFromBoard(KingsAnd({})));
    EXPECT_EQ(position.standardStart, 0);
    ASSERT_TRUE(position.SetupFromBoard(INITIAL_BOARD));
    EXPECT_EQ(position.standardStart, 1);
    // standardStart is 1 only for the initial board with red to move. The same board set up with
    // black to move gives 0, so setup reads the current side words.
    position.sideToMove = SIDE_BLACK;
    position.otherSide = SIDE_RED;
    ASSERT_TRUE(position.SetupFromBoard(INITIAL_BOARD));
    EXPECT_EQ(position.standardStart, 0);
}

struct SetupCase {
    std::string name;
    Board board;
    bool valid;
};

TEST(Position, ValidSetupTable) {
    const PieceCode R = SIDE_RED;
    const PieceCode B = SIDE_BLACK;
    Board noBlackKing = KingsAnd({});
    noBlackKing[3] = EMPTY;
    Board zeroCell = KingsAnd({});
    zeroCell[40] = 0;
    Board sideBitsOnEmpty = KingsAnd({});
    sideBitsOnEmpty[40] = EMPTY | SIDE_RED;
    // The kings on 4 and 85 share column 4 with nothing between them; a knight on 40, also in
    // column 4, screens them.
    Board kingsFacing = EmptyBoard();
    kingsFacing[4] = Piece(B, KING);
    kingsFacing[85] = Piece(R, KING);
    Board kingsScreened = kingsFacing;
    kingsScreened[40] = Piece(R, KNIGHT);
    Board kingsApart = EmptyBoard();
    kingsApart[3] = Piece(B, KING);
    kingsApart[85] = Piece(R, KING);
    // Count limits: 5 red pawns pass and 6 fail, while 3 knights or 3 cannons fail. Placement: a
    // red pawn passes on 54, 0 and 37 but not on 55 or 63; elephants stay in their own half;
    // advisors and kings keep to the points shown. Encoding: a cell needs one side bit and the
    // matching kind bit, and wrong slot bits are ignored.
    const std::vector<SetupCase> cases = {
        {"initial setup", INITIAL_BOARD, true},
        {"two black kings", KingsAnd({{5, Piece(B, KING)}}), false},
        {"no black king", noBlackKing, false},
        {"six red pawns",
         KingsAnd({{0, Piece(R, PAWN)},
                   {1, Piece(R, PAWN)},
                   {2, Piece(R, PAWN)},
                   {9, Piece(R, PAWN)},
                   {10, Piece(R, PAWN)},
                   {11, Piece(R, PAWN)}}),
         false},
        {"five red pawns",
         KingsAnd({{0, Piece(R, PAWN)},
                   {1, Piece(R, PAWN)},
                   {2, Piece(R, PAWN)},
                   {9, Piece(R, PAWN)},
                   {10, Piece(R, PAWN)}}),
         true},
        {"three red knights", KingsAnd({{0, Piece(R, KNIGHT)}, {1, Piece(R, KNIGHT)}, {2, Piece(R, KNIGHT)}}), false},
        {"three black cannons", KingsAnd({{30, Piece(B, CANNON)}, {31, Piece(B, CANNON)}, {32, Piece(B, CANNON)}}),
         false},
        {"red pawn on 54", KingsAnd({{54, Piece(R, PAWN)}}), true},
        {"red pawn on 55", KingsAnd({{55, Piece(R, PAWN)}}), false},
        {"red pawn on row 0", KingsAnd({{0, Piece(R, PAWN)}}), true},
        {"red pawn on row 4 off column", KingsAnd({{37, Piece(R, PAWN)}}), true},
        {"red pawn on row 7", KingsAnd({{63, Piece(R, PAWN)}}), false},
        {"black pawn on row 9", KingsAnd({{81, Piece(B, PAWN)}}), true},
        {"black pawn on 28", KingsAnd({{28, Piece(B, PAWN)}}), false},
        {"kings facing", kingsFacing, false},
        {"kings with a screen", kingsScreened, true},
        {"kings on different columns", kingsApart, true},
        {"black elephant on a red point", KingsAnd({{47, Piece(B, ELEPHANT)}}), false},
        {"black elephant on 22", KingsAnd({{22, Piece(B, ELEPHANT)}}), true},
        {"red advisor on 75", KingsAnd({{75, Piece(R, ADVISOR)}}), false},
        {"red advisor on 76", KingsAnd({{76, Piece(R, ADVISOR)}}), true},
        {"red king on 75",
         [] {
             Board b = KingsAnd({});
             b[85] = EMPTY;
             b[75] = Piece(SIDE_RED, KING);
             // The black king moves from 3 to 4 so that it no longer shares column 3 with the red
             // king on 75.
             std::swap(b[3], b[4]);
             return b;
         }(),
         true},
        {"red king outside the palace",
         [] {
             Board b = KingsAnd({});
             b[85] = EMPTY;
             // 74 is row 8, column 2, left of the palace.
             b[74] = Piece(SIDE_RED, KING);
             return b;
         }(),
         false},
        {"both side bits", KingsAnd({{40, Piece(R, ROOK) | SIDE_BLACK}}), false},
        {"black kind bit on a red piece", KingsAnd({{40, (Piece(R, ROOK) & ~KindBit(R, ROOK)) | KindBit(B, ROOK)}}),
         false},
        {"two kind bits", KingsAnd({{40, Piece(R, ROOK) | KindBit(R, CANNON)}}), false},
        {"wrong slot bits are ignored", KingsAnd({{40, Piece(R, ROOK) | 9u << 19}}), true},
        {"zero cell (a black rook without side bits)", zeroCell, false},
        {"side bits on an empty type", sideBitsOnEmpty, false},
    };
    // IsValidSetup and SetupFromBoard must agree on each board, and the position must stay
    // consistent whether setup succeeded or was refused.
    for (const SetupCase &c : cases) {
        EXPECT_EQ(IsValidSetup(c.board), c.valid) << c.name;
        CPosition position;
        EXPECT_EQ(position.SetupFromBoard(c.board), c.valid) << c.name;
        EXPECT_TRUE(IsConsistent(position)) << c.name;
    }
}

TEST(Position, PieceAllowedOnSquare) {
    EXPECT_TRUE(IsPieceAllowedOnSquare(Piece(SIDE_RED, PAWN), 54));
    EXPECT_FALSE(IsPieceAllowedOnSquare(Piece(SIDE_RED, PAWN), 55));
    // 90 lies past the last square, 89.
    EXPECT_FALSE(IsPieceAllowedOnSquare(Piece(SIDE_RED, PAWN), 90));
    EXPECT_FALSE(IsPieceAllowedOnSquare(EMPTY, 40));
    EXPECT_TRUE(IsPieceAllowedOnSquare(Piece(SIDE_BLACK, ADVISOR), 13));
    EXPECT_FALSE(IsPieceAllowedOnSquare(Piece(SIDE_BLACK, ADVISOR), 4));
}

TEST(Position, MakeRefusesWithFullHistoryOrNoPiece) {
    CPosition position;
    EXPECT_FALSE(position.MakeMove(MakeMoveCode(40, 31)));
    EXPECT_FALSE(position.MakeMove(NO_MOVE));
    // Filling the history makes MakeMove refuse even a legal move without touching the board, and
    // the generator then yields no legal moves.
    position.currentEntry = HISTORY_SIZE;
    position.lastEntry = HISTORY_SIZE;
    Board before = position.board;
    EXPECT_FALSE(position.MakeMove(MakeMoveCode(64, 67)));
    EXPECT_EQ(position.board, before);
    EXPECT_EQ(position.GenerateLegalMoves(SIDE_RED, 1, 0), 0);
}

TEST(Position, RedoReplaysTakenBackMovesAndStopsAtMarker) {
    CPosition position;
    position.MakeMove(MakeMoveCode(64, 67));
    position.MakeMove(MakeMoveCode(19, 22));
    // Entry 2 gets a move value that is not a real move, and the history is extended over it as a
    // marker.
    position.history[2].move = 103;
    position.currentEntry = 3;
    position.lastEntry = 3;
    Board after = position.board;
    PositionKey key = position.positionKey;
    EXPECT_TRUE(position.TakeBackMove()); // the marker
    EXPECT_TRUE(position.TakeBackMove());
    EXPECT_TRUE(position.TakeBackMove());
    EXPECT_EQ(position.positionKey, theInitialKey);
    // The two real moves are redone. The third RedoMove reaches entry 3 past the marker but
    // returns 0, and a fourth has nothing left to replay.
    EXPECT_EQ(position.RedoMove(), 1);
    EXPECT_EQ(position.RedoMove(), 1);
    EXPECT_EQ(position.RedoMove(), 0);
    EXPECT_EQ(position.currentEntry, 3);
    EXPECT_EQ(position.RedoMove(), 0);
    EXPECT_EQ(position.board, after);
    EXPECT_EQ(position.positionKey, key);
}

} // namespace
