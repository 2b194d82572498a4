/*
 * Tests CViewerGame, the board model the viewers share, in several ways. It checks the model
 * against counted move trees, against the engine's CPosition over random games, and against
 * one-rule positions. It also covers taking back a capture and reusing its slot, move notation,
 * ply navigation, mouse dragging in play and modify modes, and a full history. Legal reads the
 * viewer's move list and Perft walks it through MakeMove and TakeBack. EngineLegal builds the
 * engine's legal moves by making each pseudo-legal move and testing check. SetBoard builds ad hoc
 * positions, and FakeDrawer records the drawer callbacks in place of a window.
 */
#include "engine/Position.h"
#include "engine/PositionKeys.h"
#include "viewers/ViewerGame.h"
#include "tests/support/PieceCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// LegalMoves fills the list and returns its length, and the moves are read back at level 1.
// MOVE_MASK strips the extra bits, so the results compare equal to MakeMoveCode values and to the
// engine's moves.
std::vector<MoveCode> Legal(CViewerGame &game, int side) {
    const int count = game.LegalMoves(side);
    std::vector<MoveCode> moves;
    for (int i = 0; i < count; ++i)
        moves.push_back(game.LevelMove(1, i) & MOVE_MASK);
    return moves;
}

// Counts the leaves depth plies down. At depth 1 it returns the list size without making any move,
// so depth must be at least 1. Each MakeMove is paired with a TakeBack, which leaves the game
// where it started, and 24 - side is used as the other side's code.
uint64_t Perft(CViewerGame &game, int side, int depth) {
    const std::vector<MoveCode> moves = Legal(game, side);
    if (depth == 1) return moves.size();
    uint64_t nodes = 0;
    for (MoveCode move : moves) {
        game.MakeMove(move);
        nodes += Perft(game, 24 - side, depth - 1);
        game.TakeBack();
    }
    return nodes;
}

// Reads the engine's pseudo-legal moves from moveList between listBounds[1] and listBounds[2],
// masked the same way as the viewer's. It copies them out before any move is tried.
std::set<MoveCode> EngineLegal(CPosition &position, int side) {
    position.GeneratePseudoLegalMoves(side, 1);
    std::vector<MoveCode> pseudo;
    for (int i = position.listBounds[1]; i < position.listBounds[2]; ++i)
        pseudo.push_back(position.moveList[i] & MOVE_MASK);
    std::set<MoveCode> legal;
    for (MoveCode move : pseudo) {
        // A move onto an occupied square whose piece type is KING is dropped, so a king capture
        // never counts as legal.
        if (PieceTypeOf(position.board[MoveTo(move)]) == KING && position.board[MoveTo(move)] != EMPTY) continue;
        position.MakeMove(move);
        // A move is legal when the mover's own king is not in check afterwards. TakeBackMove
        // restores the position before the next candidate is tried.
        if (!position.IsInCheck(side)) legal.insert(move);
        position.TakeBackMove();
    }
    return legal;
}

// A board of viewer cells: everything empty but the listed pieces; lists and key rebuilt.
void SetBoard(CViewerGame &game, std::initializer_list<std::pair<int, uint32_t>> pieces, int side = SIDE_RED) {
    for (int square = 0; square < BOARD_SIZE; ++square)
        game.SetCell(square, EMPTY);
    for (auto [square, piece] : pieces)
        game.SetCell(square, piece);
    // The rebuild reads the final cells, so it comes after both loops. The side to move is set
    // last.
    game.ResetHistory();
    game.SetSideToMove(side);
}

// The plain MakeMoveCode(from, to) matches because Legal has already masked the flag bits off.
bool HasMove(CViewerGame &game, int side, int from, int to) {
    const std::vector<MoveCode> moves = Legal(game, side);
    return std::find(moves.begin(), moves.end(), MakeMoveCode(from, to)) != moves.end();
}

// Stands in for the board window: each callback only records that it ran, so a test can check
// picking, dragging and dropping.
class FakeDrawer : public IViewerBoardDrawer {
public:
    // Points are squares: x is the square, y unused; anything outside 0..89 is off the board.
    int HitTest(int x, int) override { return x >= 0 && x < BOARD_SIZE ? x : OFF_BOARD; }
    void InvalidateSquare(int square) override { invalidated.insert(square); }
    void UpdateNow() override { ++updates; }
    void BeginDrag(uint32_t piece, int, int) override { dragged = piece; }
    void DragMove(int, int) override { ++moves; }
    void EndDrag() override { ended = true; }

    std::set<int> invalidated;
    int updates = 0;
    int moves = 0;
    uint32_t dragged = EMPTY;
    bool ended = false;
};

} // namespace

// After three full plies of walking, ply 0 and the initial key show that every TakeBack undid its
// MakeMove.
TEST(ViewerGame, PerftFromTheInitialPosition) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    EXPECT_EQ(Perft(*game, SIDE_RED, 1), 44u);
    EXPECT_EQ(Perft(*game, SIDE_RED, 2), 1920u);
    EXPECT_EQ(Perft(*game, SIDE_RED, 3), 79666u);
    EXPECT_EQ(game->CurrentPly(), 0);
    EXPECT_EQ(game->Key(), theInitialKey);
}

TEST(ViewerGame, NewGameHasTheInitialKeyAndSlots) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    EXPECT_EQ(game->Key(), 0x3A4BA1568AD08F55ull);
    // Black: rooks 0 and 8, cannons 19 and 25, knights 1 and 7, pawns 27..35, elephants, advisors, king 4.
    const std::array<int, 16> black = {0, 8, 19, 25, 1, 7, 27, 29, 31, 33, 35, 2, 6, 3, 5, 4};
    // Red uses black's slot order: rooks, cannons, knights, five pawns, elephants, advisors, and
    // the king in slot 15. Side index 0 is black and 1 is red.
    const std::array<int, 16> red = {81, 89, 64, 70, 82, 88, 54, 56, 58, 60, 62, 83, 87, 84, 86, 85};
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        EXPECT_EQ(game->PieceSquare(0, slot), black[slot]) << "black slot " << slot;
        EXPECT_EQ(game->PieceSquare(1, slot), red[slot]) << "red slot " << slot;
    }
    EXPECT_EQ(game->PieceCount(1, PAWN), 5);
    // The endgame viewer starts on an empty board until it selects a position.
    auto yaxo = std::make_unique<CViewerGame>(ViewerProgram::Yaxo);
    EXPECT_TRUE(std::all_of(yaxo->Cells().begin(), yaxo->Cells().end(), [](uint32_t c) { return c == EMPTY; }));
    EXPECT_EQ(yaxo->Key(), 0u);
}

// Random games: the viewer's legal moves and keys equal the engine's in every position, and taking every
// move back restores the start exactly.
TEST(ViewerGame, RandomGamesAgreeWithTheEngine) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    auto position = std::make_unique<CPosition>();
    // A fixed seed makes any failing game and ply repeat exactly.
    std::mt19937 random(20240611);
    for (int gameNumber = 0; gameNumber < 30; ++gameNumber) {
        game->NewGameCounted();
        position->SetInitialPosition();
        int side = SIDE_RED;
        int plies = 0;
        for (; plies < 150; ++plies) {
            const std::vector<MoveCode> viewerMoves = Legal(*game, side);
            const std::set<MoveCode> engineMoves = EngineLegal(*position, side);
            // The lists are compared as sets, so the order of generation does not matter.
            ASSERT_EQ(std::set<MoveCode>(viewerMoves.begin(), viewerMoves.end()), engineMoves)
                << "game " << gameNumber << " ply " << plies;
            if (viewerMoves.empty()) break;
            const MoveCode move = viewerMoves[random() % viewerMoves.size()];
            // The viewer records the move with its text and flips the side to move by itself. The
            // engine is given the same masked move.
            game->MakeMoveWithText(move);
            game->SwapSide();
            position->MakeMove(move);
            side = 24 - side;
            ASSERT_EQ(game->Key(), position->positionKey) << "game " << gameNumber << " ply " << plies;
            for (int type = 0; type < 7; ++type)
                ASSERT_EQ(static_cast<uint32_t>(game->PieceCount(1, type)), position->PieceCount(SIDE_RED, type));
        }
        // Going to ply 0 and then to EndPly replays the stored history. The key and the side must
        // come back to the start and then to the engine's final state.
        game->GoToPly(0);
        EXPECT_EQ(game->Key(), theInitialKey);
        EXPECT_EQ(game->SideToMove(), SIDE_RED);
        game->GoToPly(game->EndPly());
        EXPECT_EQ(game->Key(), position->positionKey);
        EXPECT_EQ(game->SideToMove(), side);
    }
}

TEST(ViewerGame, PieceRules) {
    struct Case {
        const char *name;
        std::initializer_list<std::pair<int, uint32_t>> pieces;
        int side;
        int from, to;
        bool legal;
    };
    // Squares are 9 x row + column, with row 0 on black's back row. So 38 is row 4, column 2, and
    // a black pawn's step forward adds 9 (38 to 47). The knight 64 to 45 has its leg on 55, and
    // the elephant 87 to 67 has its eye on (87 + 67) / 2 = 77. The red rook on 75 stands on file 3
    // between the red king on 84 and the black rook on 3.
    const Case cases[] = {
        // Kings on 4 and 84 (different files) unless the case says otherwise.
        {"black pawn on row 4 moves forward", {{4, B(KING)}, {84, R(KING)}, {38, B(PAWN)}}, SIDE_BLACK, 38, 47, true},
        {"black pawn on row 4 has no side step",
         {{4, B(KING)}, {84, R(KING)}, {38, B(PAWN)}},
         SIDE_BLACK,
         38,
         37,
         false},
        {"black pawn on row 5 steps sideways", {{4, B(KING)}, {84, R(KING)}, {47, B(PAWN)}}, SIDE_BLACK, 47, 46, true},
        {"black pawn never retreats", {{4, B(KING)}, {84, R(KING)}, {47, B(PAWN)}}, SIDE_BLACK, 47, 38, false},
        {"red pawn across the river steps sideways",
         {{4, B(KING)}, {84, R(KING)}, {40, R(PAWN)}},
         SIDE_RED,
         40,
         41,
         true},
        {"king may not step onto the open file of the other king",
         {{4, B(KING)}, {84, R(KING)}},
         SIDE_RED,
         84,
         85,
         false},
        {"king may step onto a file screened by a piece",
         {{4, B(KING)}, {84, R(KING)}, {40, R(PAWN)}},
         SIDE_RED,
         84,
         85,
         true},
        {"king stays in its palace", {{4, B(KING)}, {84, R(KING)}}, SIDE_RED, 84, 83, false},
        {"knight leg blocked", {{4, B(KING)}, {84, R(KING)}, {64, R(KNIGHT)}, {55, R(PAWN)}}, SIDE_RED, 64, 45, false},
        {"knight leg free", {{4, B(KING)}, {84, R(KING)}, {64, R(KNIGHT)}}, SIDE_RED, 64, 45, true},
        {"elephant eye blocked",
         {{4, B(KING)}, {84, R(KING)}, {87, R(ELEPHANT)}, {77, R(PAWN)}},
         SIDE_RED,
         87,
         67,
         false},
        {"elephant does not cross the river",
         {{4, B(KING)}, {84, R(KING)}, {47, R(ELEPHANT)}},
         SIDE_RED,
         47,
         27,
         false},
        {"advisor leaves the centre diagonally",
         {{4, B(KING)}, {84, R(KING)}, {76, R(ADVISOR)}},
         SIDE_RED,
         76,
         68,
         true},
        {"move leaving the own king in check",
         {{4, B(KING)}, {84, R(KING)}, {75, R(ROOK)}, {3, B(ROOK)}},
         SIDE_RED,
         75,
         74,
         false},
        {"cannon needs a screen to capture",
         {{4, B(KING)}, {84, R(KING)}, {72, R(CANNON)}, {0, B(ROOK)}},
         SIDE_RED,
         72,
         0,
         false},
        {"cannon captures over a screen",
         {{4, B(KING)}, {84, R(KING)}, {72, R(CANNON)}, {36, B(PAWN)}, {0, B(ROOK)}},
         SIDE_RED,
         72,
         0,
         true},
    };
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    for (const Case &c : cases) {
        // SetBoard rebuilds the whole board for each case, so no case sees the pieces of the one
        // before.
        SetBoard(*game, c.pieces, c.side);
        EXPECT_EQ(HasMove(*game, c.side, c.from, c.to), c.legal) << c.name;
    }
}

TEST(ViewerGame, AttackTestsWithoutAKingReadNothingOutside) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    SetBoard(*game, {{84, R(KING)}, {40, R(ROOK)}, {0, B(ROOK)}});
    // The first board has no black king. The attack test answers false, and black still gets legal
    // moves.
    EXPECT_FALSE(game->IsBlackKingAttacked());
    EXPECT_GT(game->LegalMoves(SIDE_BLACK), 0);
    SetBoard(*game, {{4, B(KING)}});
    EXPECT_FALSE(game->IsRedKingAttacked());
}

TEST(ViewerGame, TakeBackRestoresACaptureAndReslotsThePiece) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    SetBoard(*game, {{4, B(KING)}, {84, R(KING)}, {45, R(ROOK)}, {49, R(ROOK)}, {40, B(PAWN)}});
    // The rook on 45 is in slot 0, the one on 49 in slot 1. The pawn on 40 is taken by the rook in slot 1.
    EXPECT_EQ(game->PieceSquare(1, 1), 49);
    game->MakeMove(MakeMoveCode(49, 40));
    // The black pawn filled black slot 6, the first pawn slot of the initial layout. Once it is
    // captured the slot reads OFF_BOARD.
    EXPECT_EQ(game->PieceSquare(0, 6), OFF_BOARD);
    EXPECT_EQ(game->PieceCount(0, PAWN), 0);
    const uint64_t keyAfter = game->Key();
    game->MakeMove(MakeMoveCode(45, 36));
    // Taking back the second move must restore the key exactly as it stood after the capture.
    game->TakeBack();
    EXPECT_EQ(game->Key(), keyAfter);
    game->TakeBack();
    EXPECT_EQ(game->Cell(40), B(PAWN));
    EXPECT_EQ(game->Cell(49), R(ROOK));
    EXPECT_EQ(game->PieceSquare(0, 6), 40);
    EXPECT_EQ(game->PieceCount(0, PAWN), 1);
    const uint64_t key = game->Key();
    // ComputeKey recomputes the key from the cells. An equal result shows that the key kept up
    // move by move after two take-backs matches a full recount.
    game->ComputeKey();
    EXPECT_EQ(game->Key(), key);

    // A rook captured out of slot 0 comes back into the first free rook slot.
    SetBoard(*game, {{4, B(KING)}, {84, R(KING)}, {0, B(ROOK)}, {36, R(ROOK)}}, SIDE_BLACK);
    game->MakeMove(MakeMoveCode(0, 36));
    // The captured red rook leaves red slot 0 empty until the take-back fills it again.
    EXPECT_EQ(game->PieceSquare(1, 0), OFF_BOARD);
    game->TakeBack();
    EXPECT_EQ(game->PieceSquare(1, 0), 36);
}

TEST(ViewerGame, NotationTexts) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    struct Case {
        uint32_t piece;
        int from, to;
        const char *english, *vietnamese;
    };
    const Case cases[] = {
        {R(CANNON), 64, 67, "C8.5", "P8-5"}, {R(KNIGHT), 82, 65, "H8+7", "M8.7"},  {B(KNIGHT), 1, 20, "H2+3", "M2.3"},
        {R(ROOK), 81, 72, "R9+1", "X9.1"},   {B(ELEPHANT), 2, 22, "E3+5", "T3.5"}, {R(ADVISOR), 84, 76, "A6+5", "S6.5"},
        {R(KING), 85, 76, "K5+1", "Tg5.1"},  {B(KING), 13, 4, "K5-1", "Tg5/1"},    {R(PAWN), 40, 39, "P5.6", "B5-6"},
    };
    for (const Case &c : cases) {
        // Flag 1 gives the first text of each case and flag 0 the second. A third argument of 0
        // asks for no position marker.
        game->SetNotationFlag(1);
        EXPECT_EQ(game->MoveToText(c.piece, MakeMoveCode(c.from, c.to), 0), c.english);
        game->SetNotationFlag(0);
        EXPECT_EQ(game->MoveToText(c.piece, MakeMoveCode(c.from, c.to), 0), c.vietnamese);
    }
    // Position markers, which the game itself never asks for.
    game->SetNotationFlag(1);
    EXPECT_EQ(game->MoveToText(R(CANNON), MakeMoveCode(64, 67), 1), "C+.5");
    EXPECT_EQ(game->MoveToText(R(PAWN), MakeMoveCode(40, 31), 4), "P-+1");
    game->SetNotationFlag(0);
    EXPECT_EQ(game->MoveToText(R(CANNON), MakeMoveCode(64, 67), 2), "Pg-5");
    // "(NA)" comes back for an empty piece, for a from or to square of 90 (past 0..89), and for
    // piece type 7.
    EXPECT_EQ(game->MoveToText(EMPTY, MakeMoveCode(64, 67), 0), "(NA)");
    EXPECT_EQ(game->MoveToText(R(ROOK), MakeMoveCode(90, 67), 0), "(NA)");
    EXPECT_EQ(game->MoveToText(R(ROOK), MakeMoveCode(64, 90), 0), "(NA)");
    EXPECT_EQ(game->MoveToText(SIDE_RED | 7, MakeMoveCode(64, 67), 0), "(NA)");

    // A note keeps the text it was made with.
    game->SetNotationFlag(1);
    game->MakeMoveWithText(MakeMoveCode(64, 67));
    game->SetNotationFlag(0);
    // The stored note keeps the text made under flag 1, while LastMoveText follows the current
    // flag.
    EXPECT_EQ(game->GetPlyText(0), "C8.5");
    EXPECT_EQ(game->LastMoveText(), "P8-5");
}

TEST(ViewerGame, GoToPlyKeepsTheRedoTail) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    // Cannon 64-67, black knight 1-20, red knight 82-65, black rook 0-1. That is four plies, so
    // red is to move at the end.
    const MoveCode line[] = {MakeMoveCode(64, 67), MakeMoveCode(1, 20), MakeMoveCode(82, 65), MakeMoveCode(0, 1)};
    for (MoveCode move : line) {
        game->MakeMoveWithText(move);
        game->SwapSide();
    }
    const auto cells = game->Cells();
    const uint64_t key = game->Key();
    game->GoToPly(1);
    EXPECT_EQ(game->CurrentPly(), 1);
    // One ply in, black is to move. EndPly still counts all four plies, so the tail is kept for
    // redo.
    EXPECT_EQ(game->SideToMove(), SIDE_BLACK);
    EXPECT_EQ(game->EndPly(), 4);
    game->GoToPly(0);
    EXPECT_EQ(game->Key(), theInitialKey);
    EXPECT_EQ(game->SideToMove(), SIDE_RED);
    game->GoToPly(4);
    EXPECT_EQ(game->Cells(), cells);
    EXPECT_EQ(game->Key(), key);
    EXPECT_EQ(game->SideToMove(), SIDE_RED);
    // A new move from the middle drops the tail.
    game->GoToPly(2);
    game->MakeMoveWithText(MakeMoveCode(70, 67));
    // Ply 2 plus one new move makes 3. The old plies 3 and 4 are gone.
    EXPECT_EQ(game->EndPly(), 3);
}

TEST(ViewerGame, MouseInputInPlay) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    FakeDrawer drawer;
    // A black piece cannot be picked while red is to move.
    game->OnLButtonDown(drawer, 0, 0);
    EXPECT_FALSE(game->IsDragging());

    // A legal drop answers 1 and leaves the move to the caller.
    game->OnLButtonDown(drawer, 64, 0);
    ASSERT_TRUE(game->IsDragging());
    EXPECT_EQ(drawer.dragged, R(CANNON));
    // Picking lifts the piece: its cell stays empty for as long as the drag lasts.
    EXPECT_EQ(game->Cell(64), EMPTY);
    game->OnMouseMove(drawer, 66, 0);
    EXPECT_EQ(drawer.moves, 1);
    // A legal drop answers 1 and stores the move in UserMove. The cannon goes back to 64 and the
    // key stays at the initial one, because the game has not advanced.
    EXPECT_EQ(game->OnLButtonUp(drawer, 67, 0), 1);
    EXPECT_TRUE(drawer.ended);
    EXPECT_EQ(game->UserMove(), MakeMoveCode(64, 67));
    EXPECT_EQ(game->Cell(64), R(CANNON));
    EXPECT_EQ(game->Key(), theInitialKey);

    // An illegal drop, a drop off the board and a drop on the picked square change nothing.
    for (int drop : {65 - 9 * 7, 200, 64}) {
        game->OnLButtonDown(drawer, 64, 0);
        EXPECT_EQ(game->OnLButtonUp(drawer, drop, 0), 0) << drop;
        EXPECT_EQ(game->Cell(64), R(CANNON));
        EXPECT_EQ(game->CurrentPly(), 0);
        EXPECT_EQ(game->SideToMove(), SIDE_RED);
        EXPECT_FALSE(game->IsDragging());
    }
    // With no press before it, the release has nothing to drop and answers 0.
    EXPECT_EQ(game->OnLButtonUp(drawer, 67, 0), 0) << "a release without a press";
}

TEST(ViewerGame, MouseInputInModifyMode) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    FakeDrawer drawer;
    game->SetModifyMode(true);
    struct Case {
        const char *name;
        int from, to;
        bool moves;
    };
    const Case cases[] = {
        {"elephant off its points", 83, 74, false},
        {"elephant to another of its points", 83, 67, true},
        {"king out of its palace", 85, 83 - 18, false},
        {"advisor to its centre", 84, 76, true},
        {"pawn backwards in its own half is still a pawn square", 54, 63, false},
        {"off the board", 81, 500, false},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh initial position with modify mode set again.
        game->NewGame();
        game->SetModifyMode(true);
        const uint32_t piece = game->Cell(c.from);
        game->OnLButtonDown(drawer, c.from, 0);
        // In modify mode every release answers 0 and no ply is made, whether or not the piece
        // moved.
        EXPECT_EQ(game->OnLButtonUp(drawer, c.to, 0), 0) << c.name;
        EXPECT_EQ(game->Cell(c.from), c.moves ? uint32_t(EMPTY) : piece) << c.name;
        if (c.moves) {
            EXPECT_EQ(game->Cell(c.to), piece) << c.name;
        }
        EXPECT_EQ(game->CurrentPly(), 0) << c.name;
    }
    // Black pieces may be picked too; the red rook dropped on the black king removes it.
    game->NewGame();
    game->SetModifyMode(true);
    game->OnLButtonDown(drawer, 81, 0);
    game->OnLButtonUp(drawer, 4, 0);
    EXPECT_EQ(game->Cell(4), R(ROOK));
    // ResetHistory rebuilds the piece lists from the cells. The black king removed by the rook
    // leaves KING_SLOT at OFF_BOARD, and the attack test then answers false.
    game->ResetHistory();
    EXPECT_EQ(game->PieceSquare(0, KING_SLOT), OFF_BOARD);
    EXPECT_FALSE(game->IsBlackKingAttacked());
}

TEST(ViewerGame, AFullHistoryTakesNoMoreMoves) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    // Each knight goes out and comes back, so every fourth ply repeats the starting cells.
    const MoveCode shuffle[4] = {MakeMoveCode(82, 65), MakeMoveCode(1, 20), MakeMoveCode(65, 82), MakeMoveCode(20, 1)};
    for (int ply = 0; ply < HISTORY_SIZE; ++ply) {
        game->MakeMoveWithText(shuffle[ply % 4]);
        game->SwapSide();
    }
    ASSERT_TRUE(game->IsHistoryFull());
    EXPECT_EQ(game->LegalMoves(SIDE_RED), 44) << "the legality filter still works at a full history";
    // Once the history is full, this move changes nothing: the ply stays at HISTORY_SIZE and the
    // cannon stays on 64.
    game->MakeMoveWithText(MakeMoveCode(64, 67));
    EXPECT_EQ(game->CurrentPly(), HISTORY_SIZE);
    EXPECT_EQ(game->Cell(64), R(CANNON));
    FakeDrawer drawer;
    game->OnLButtonDown(drawer, 64, 0);
    // A drop by mouse is refused too, with 0, and the board is left as it was.
    EXPECT_EQ(game->OnLButtonUp(drawer, 67, 0), 0);
    EXPECT_EQ(game->Cell(64), R(CANNON));
}
