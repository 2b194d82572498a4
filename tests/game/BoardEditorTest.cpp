/*
 * Tests the game's board editor on the fixture's game object. Entering edit mode stores the board
 * as snapshot 0, and each edit adds one more, which undo, redo and go-to walk by index. A new edit
 * after an undo cuts off the redo range. Other tests check the validity rules on boards assigned
 * directly, the piece limits per side and type, and leaving the editor, which starts a game with
 * no moves from the edited board. They also check cancelling, which gives back the whole game, and
 * palette drags, which add pieces only inside the editor.
 */
#include "GameTestSupport.h"

#include "engine/PositionKeys.h"
#include "game/Game.h"

#include <gtest/gtest.h>

namespace {

// Joins gtest's fixture with the shared game fixture that holds the game under test.
class BoardEditorTest : public ::testing::Test, public GameFixtureBase {
protected:
    // Takes ten strings, one per row from row 0 at the top: lowercase letters are black pieces and
    // uppercase red, as the validity cases with only 'K' or only 'k' show.
    Board Rows(const std::array<std::string_view, 10> &rows) { return detail::BoardFromRows(rows); }
    // Installs a board into the editor as if the user had put it there.
    void EditBoard(const std::array<std::string_view, 10> &rows) {
        // Edit mode is set first, so the snapshot taken on entry holds the old board. The
        // assignment then bypasses the edit calls and adds no snapshot.
        game->SetEditMode(1);
        game->board = Rows(rows);
    }
    // The board without slot bits.
    static Board Plain(const Board &board) {
        Board plain = board;
        // Empty cells are skipped so EMPTY keeps its own value. An occupied cell keeps only its
        // low bits, which compare equal to a MakePieceCode value.
        for (auto &cell : plain)
            if (cell != EMPTY) cell &= PIECE_LOW_BITS;
        return plain;
    }
};

// Only the two kings, both on column 4 with nothing between them, which the validity table counts
// as invalid.
constexpr std::array<std::string_view, 10> KINGS_ONLY = {
    "....k....", ".........", ".........", ".........", ".........",
    ".........", ".........", ".........", ".........", "....K....",
};

} // namespace

TEST_F(BoardEditorTest, SnapshotsUndoRedoAndANewEditDropsTheRedoRange) {
    // A red move is played first, so the entry board differs from the initial position the test
    // ends on.
    Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4)));
    const Board entry = game->board;
    game->SetEditMode(1);
    // Entering the editor stores exactly one snapshot, the entry board, at index 0.
    ASSERT_EQ(game->editSnapshots.size(), 1u);
    EXPECT_EQ(game->editSnapshots[0], entry);

    game->EditClearBoard();
    const Board cleared = game->board;
    game->EditPutPiece(MakePieceCode(SIDE_BLACK, KING), Sq(0, 4));
    game->EditPutPiece(MakePieceCode(SIDE_RED, KING), Sq(9, 4));
    // Clear, put and put add snapshots 1, 2 and 3; editLastSnapshot marks the end of the redo
    // range.
    EXPECT_EQ(game->editSnapshotIndex, 3);
    EXPECT_EQ(game->editLastSnapshot, 3);

    // An undo of one step returns 1 when it moved: 3 to 2, 2 to 1, 1 to 0, the entry board.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game->EditUndo(1), 1);
    EXPECT_EQ(game->board, entry);
    EXPECT_EQ(game->EditUndo(1), 0) << "nothing before the entry board";
    // One redo goes from index 0 to 1, the cleared board.
    EXPECT_EQ(game->EditRedo(1), 1);
    EXPECT_EQ(game->board, cleared);
    EXPECT_TRUE(game->IsOccupancyConsistent()) << "the line masks follow undo and redo";

    // Go to: forward stops at the last snapshot, back to the entry board, the same index changes nothing.
    EXPECT_EQ(game->EditGoTo(99), 1);
    // A target past the end is clamped: 99 lands on the last snapshot, 3.
    EXPECT_EQ(game->editSnapshotIndex, 3);
    EXPECT_EQ(game->EditRedo(1), 0);
    EXPECT_EQ(game->EditGoTo(3), 0);
    // An undo by the current index, 3, goes straight back to index 0.
    EXPECT_EQ(game->EditUndo(game->editSnapshotIndex), 1);
    EXPECT_EQ(game->board, entry);
    EXPECT_EQ(game->EditGoTo(0), 0);
    // Snapshot 2 is the board after the black king was put at Sq(0, 4) and before the red one was
    // put at Sq(9, 4).
    EXPECT_EQ(game->EditGoTo(2), 1);
    EXPECT_EQ(game->board[Sq(9, 4)], EMPTY);
    EXPECT_NE(game->board[Sq(0, 4)], EMPTY);

    // A new edit after an undo ends the redo range.
    game->EditRemovePiece(Sq(0, 4));
    // Removing at index 2 writes snapshot 3 over the old one. The count stays at four (0 to 3) and
    // nothing is left to redo.
    EXPECT_EQ(game->editSnapshotIndex, 3);
    EXPECT_EQ(game->editLastSnapshot, 3);
    EXPECT_EQ(game->editSnapshots.size(), 4u);
    EXPECT_EQ(game->EditRedo(1), 0);
    // Snapshot 2 without its black king is the empty board of snapshot 1.
    EXPECT_EQ(game->board, cleared);

    // The initial position is compared with the board that CopyInitialBoard fills.
    game->EditInitialPosition();
    Board initial{};
    CopyInitialBoard(initial);
    EXPECT_EQ(game->board, initial);
    EXPECT_TRUE(game->IsOccupancyConsistent()) << "the line masks follow the edits";
}

TEST_F(BoardEditorTest, Validity) {
    // Each case is a board and the value IsEditBoardValid returns for it, 1 or 0.
    const struct {
        const char *name;
        std::array<std::string_view, 10> rows;
        int valid;
    } cases[] = {
        {"kings facing on an open column", KINGS_ONLY, 0},
        {"a piece between the kings", {"....k....", ".........", ".........", ".........", "....P....", ".........",
                                        ".........", ".........", ".........", "....K...."}, 1},
        {"kings on different columns", {"...k.....", ".........", ".........", ".........", ".........", ".........",
                                         ".........", ".........", ".........", "....K...."}, 1},
        {"no black king", {".........", ".........", ".........", ".........", ".........", ".........", ".........",
                            ".........", ".........", "....K...."}, 0},
        {"no red king", {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........",
                          ".........", ".........", "........."}, 0},
        {"two black pawns on rows 3 and 4 of column 4", {"...k.....", ".........", ".........", "....p....", "....p....",
                                                         ".........", ".........", ".........", ".........",
                                                         "....K...."}, 0},
        {"two red pawns on rows 6 and 5 of column 4", {"...k.....", ".........", ".........", ".........", ".........",
                                                       "....P....", "....P....", ".........", ".........",
                                                       "....K...."}, 0},
        {"black pawns on rows 3 and 4 of an odd column may not be there at all",
         {"...k.....", ".........", ".........", "...p.....", "...p.....", ".........", ".........", ".........",
          ".........", "....K...."}, 0},
        {"pawns across the river stacked on a column", {"...k.....", ".........", "....P....", "....P....", ".........",
                                                         ".........", ".........", ".........", ".........",
                                                         "....K...."}, 1},
        {"a third red rook", {"...k.....", ".........", ".........", ".........", ".........", ".........",
                               "RRR......", ".........", ".........", "....K...."}, 0},
        {"a king outside its palace", {"k........", ".........", ".........", ".........", ".........", ".........",
                                        ".........", ".........", ".........", "....K...."}, 0},
    };
    // Each board is assigned straight to the game, with no edit call, before IsEditBoardValid
    // reads it.
    for (const auto &c : cases) {
        game->board = Rows(c.rows);
        EXPECT_EQ(game->IsEditBoardValid(), c.valid) << c.name;
    }
}

TEST_F(BoardEditorTest, CanAddPieceCountsSideAndTypeWhateverTheSlot) {
    // On the full starting set every kind checked here is at its limit, so none can be added.
    game->SetEditMode(1);
    EXPECT_FALSE(game->CanAddPiece(MakePieceCode(SIDE_RED, KING)));
    EXPECT_FALSE(game->CanAddPiece(MakePieceCode(SIDE_RED, PAWN)));
    EXPECT_FALSE(game->CanAddPiece(MakePieceCode(SIDE_BLACK, ROOK)));
    // Taking away the red rook on Sq(9, 0) frees one red rook, while black's rooks stay at their
    // limit: the count is kept per side and type.
    game->EditRemovePiece(Sq(9, 0));
    EXPECT_TRUE(game->CanAddPiece(MakePieceCode(SIDE_RED, ROOK)));
    EXPECT_FALSE(game->CanAddPiece(MakePieceCode(SIDE_BLACK, ROOK)));
    // Taking away the red pawn on Sq(6, 0) frees a red pawn.
    game->EditRemovePiece(Sq(6, 0));
    EXPECT_TRUE(game->CanAddPiece(MakePieceCode(SIDE_RED, PAWN)));
    // With the red king gone a red king may be added, but black's king still may not.
    game->EditRemovePiece(Sq(9, 4));
    EXPECT_TRUE(game->CanAddPiece(MakePieceCode(SIDE_RED, KING)));
    EXPECT_FALSE(game->CanAddPiece(MakePieceCode(SIDE_BLACK, KING)));
}

TEST_F(BoardEditorTest, LeavingStartsAGameWithoutMovesFromTheBoard) {
    // Red to move on the initial board is a standard start; black to move on the same board is
    // not.
    const struct {
        int side;
        int standardStart;
    } cases[] = {{SIDE_RED, 1}, {SIDE_BLACK, 0}};
    for (const auto &c : cases) {
        game->NewGame();
        // Two moves are played first so the test can show that leaving the editor drops them.
        Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4)));
        Commit(MakeMoveCode(Sq(0, 1), Sq(2, 2)));
        game->SetEditMode(1);
        game->EditInitialPosition();
        // savedSide chooses which side moves once the editor is left.
        game->savedSide = c.side;
        game->SetEditMode(0);
        EXPECT_EQ(game->editMode, 0);
        // The game starts with no moves: both the current and the last entry are 0.
        EXPECT_EQ(game->currentEntry, 0);
        EXPECT_EQ(game->lastEntry, 0);
        EXPECT_EQ(game->sideToMove, c.side);
        EXPECT_EQ(game->otherSide, OtherSide(c.side));
        EXPECT_EQ(game->standardStart, c.standardStart);
        // The key equals the initial key for both cases, so it does not follow the side to move
        // here.
        EXPECT_EQ(game->positionKey, theInitialKey);
        EXPECT_EQ(game->KingSquare(SIDE_RED), Sq(9, 4));
        EXPECT_EQ(game->PieceCount(SIDE_BLACK, PAWN), 5u);
        EXPECT_TRUE(game->GetMoveText(0).empty());
    }

    // A board with pieces moved: the lists and keys follow the board.
    game->SetEditMode(1);
    // The red rook from Sq(9, 0) goes to Sq(4, 4), off its starting square, so the board is no
    // longer a standard start.
    game->EditMovePiece(Sq(9, 0), Sq(4, 4));
    game->SetEditMode(0);
    // Entry 0 of red's piece list holds the rook's new square.
    EXPECT_EQ(game->pieceLists[SideIndex(SIDE_RED)][0], Sq(4, 4));
    EXPECT_EQ(game->standardStart, 0);
    const PositionKey key = game->positionKey;
    // Keys computed again from scratch match the ones set on leaving the editor.
    game->ComputeKeys();
    EXPECT_EQ(game->positionKey, key);
    // From its new square the rook can move along the empty row 4.
    EXPECT_TRUE(game->MakeMove(MakeMoveCode(Sq(4, 4), Sq(4, 0)), ORIGIN_USER));
}

TEST_F(BoardEditorTest, CancelGivesBackTheWholeGame) {
    // Three moves are played and one is taken back, leaving entry 2 current and entry 3 as a redo
    // tail.
    const MoveCode moves[] = {MakeMoveCode(Sq(7, 7), Sq(7, 4)), MakeMoveCode(Sq(0, 1), Sq(2, 2)),
                              MakeMoveCode(Sq(9, 7), Sq(7, 6))};
    for (MoveCode move : moves)
        Commit(move);
    TakeBack();
    game->plyRecords[0].comment = "first";
    game->header.name[1] = "Red player";
    const Board board = game->board;
    const int side = game->sideToMove;
    const PositionKey key = game->positionKey;

    // While editing, the board is changed and so is a header name.
    game->SetEditMode(1);
    game->EditClearBoard();
    game->EditPutPiece(MakePieceCode(SIDE_RED, KING), Sq(9, 3));
    game->header.name[1] = "changed meanwhile";
    // CancelEdit restores the board, side, key, move list, comment and header as they were on
    // entry, dropping the change made while editing.
    ASSERT_TRUE(game->CancelEdit());
    EXPECT_EQ(game->editMode, 0);
    EXPECT_EQ(game->board, board);
    EXPECT_EQ(game->sideToMove, side);
    EXPECT_EQ(game->positionKey, key);
    EXPECT_EQ(game->currentEntry, 2);
    EXPECT_EQ(game->lastEntry, 3) << "the redo tail comes back too";
    EXPECT_EQ(game->plyRecords[0].comment, "first");
    EXPECT_EQ(game->header.name[1], "Red player");
    // The redo tail replays: the third move comes back as history entry 2.
    EXPECT_EQ(game->ReplayMove(), 1);
    EXPECT_EQ(game->history[2].move, moves[2]);
    EXPECT_FALSE(game->CancelEdit()) << "no editor to cancel";
}

TEST_F(BoardEditorTest, PaletteDragPutsANewPiece) {
    FakeSurface surface;
    const PieceCode rook = MakePieceCode(SIDE_RED, ROOK);
    // Outside the editor a palette drag does not start.
    game->BeginPaletteDrag(surface, rook, PointOf(Sq(4, 4)));
    EXPECT_EQ(game->dragging, 0) << "no palette drag outside the editor";

    game->SetEditMode(1);
    // A red rook is removed so that one may be added back from the palette.
    game->EditRemovePiece(Sq(9, 0));
    game->BeginPaletteDrag(surface, rook, PointOf(Sq(4, 4)));
    EXPECT_EQ(game->dragging, 1);
    // A palette drag has no source square, marked OFF_BOARD, and the surface shows a drag image.
    EXPECT_EQ(game->dragSource, OFF_BOARD);
    EXPECT_TRUE(surface.dragImage);
    game->BeginPaletteDrag(surface, MakePieceCode(SIDE_BLACK, KNIGHT), PointOf(Sq(4, 4)));
    EXPECT_EQ(game->draggedPiece, rook) << "a running drag keeps its piece";
    // Dropping on Sq(4, 4) puts the rook there. The cell carries slot bits, so only its low bits
    // are compared.
    EXPECT_EQ(game->OnBoardLButtonUp(surface, PointOf(Sq(4, 4))), 0);
    EXPECT_EQ(game->board[Sq(4, 4)] & PIECE_LOW_BITS, rook);
    // The red rook count is back at its limit.
    EXPECT_FALSE(game->CanAddPiece(rook));
    // Snapshots: 0 on entry, 1 for the removal, 2 for the drop.
    EXPECT_EQ(game->editSnapshotIndex, 2);

    // Dropped off the board, a palette piece goes nowhere.
    game->BeginPaletteDrag(surface, MakePieceCode(SIDE_RED, PAWN), PointOf(Sq(4, 4)));
    // A drop off the board adds no snapshot and plays no sound.
    EXPECT_EQ(game->OnBoardLButtonUp(surface, OFF_BOARD_POINT), 0);
    EXPECT_EQ(game->editSnapshotIndex, 2);
    EXPECT_TRUE(ui.sounds.empty());
}
