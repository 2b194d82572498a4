/*
 * Tests that drive CGame's board mouse handlers through a fake surface and two per-square mark
 * arrays. A press picks up a piece and fills the markers with its targets. A drag highlights a
 * target and posts a status text, and a release either records a pending move in chosenMove or
 * puts the piece back. In play, input never changes the game's board; only editor mode writes
 * drops straight into it. Each test checks the drag state that the game and the surface share:
 * dragging, pickedSquare, liftedSquare and the drag image.
 */
#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "engine/OpeningBook.h"
#include "engine/OpeningNames.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GameInputTest : public ::testing::Test, public GameFixtureBase {
protected:
    // Records what the game asks the view to show: the lifted square and the drag image with its
    // piece.
    FakeSurface surface;
    // A press fills markers with the moving piece's type on each target, adding flag bits such as
    // MARK_ILLEGAL or MARK_BOOK. The attacks array is only a source, which MarkLegalTargets copies
    // from when guideCaptures is set.
    CellMarks markers{};
    CellMarks attacks{};

    // Both arrays start cleared, so the MARK_NONE counts the tests take cover the whole board.
    GameInputTest() {
        ClearBoardMarks(markers);
        ClearBoardMarks(attacks);
    }

    // Returns 1 once a press or release completes a legal move into chosenMove, and 0 for every
    // other outcome the tests show.
    int Press(int square) { return game->OnBoardLButtonDown(surface, PointOf(square), markers, &attacks); }
    int PressAt(BoardPoint point) { return game->OnBoardLButtonDown(surface, point, markers, &attacks); }
    // Returns nothing; its effects show only in the marker highlight and in ui.statusTexts.
    void Drag(int square) { game->OnBoardMouseMove(surface, PointOf(square), markers); }
    int Release(int square) { return game->OnBoardLButtonUp(surface, PointOf(square)); }
    int ReleaseAt(BoardPoint point) { return game->OnBoardLButtonUp(surface, point); }
};

// Red's rook on e5 is pinned against its king by black's rook on e9; red's second rook stands on a9.
constexpr std::array<std::string_view, 10> PINNED_ROOK = {
    "...k.....", //
    "R...r....", //
    ".........", //
    ".........", //
    ".........", //
    "....R....", //
    ".........", //
    ".........", //
    ".........", //
    "....K....", //
};

// Squares are Sq(row, column) with black's back rank as row 0, so this is the cannon moving from
// column 7 to the centre file on row 7 of the standard start.
constexpr int CANNON_FROM = Sq(7, 7);
constexpr int CANNON_TO = Sq(7, 4);

} // namespace

// Each row: a sequence of presses, drags and releases and what it must leave behind.
TEST_F(GameInputTest, PressDragAndReleaseSequences) {
    // RELEASE_OFF releases at OFF_BOARD_POINT and ignores the step's square.
    enum Kind { PRESS, DRAG, RELEASE, RELEASE_OFF };
    struct Step {
        Kind kind;
        int square;
        // Checked for PRESS and RELEASE steps only; a DRAG step's result goes unused.
        int result;
    };
    const struct {
        const char *name;
        std::vector<Step> steps;
        MoveCode pending;   // the pending move after the last step, NO_MOVE for none
        int picked;         // the picked square afterwards
        size_t errorSounds; // error sounds played
    } cases[] = {
        {"press and release on a piece picks it",
         {{PRESS, CANNON_FROM, 0}, {RELEASE, CANNON_FROM, 0}},
         NO_MOVE,
         CANNON_FROM,
         0},
        {"a press on a target after a pick completes the move",
         {{PRESS, CANNON_FROM, 0}, {RELEASE, CANNON_FROM, 0}, {PRESS, CANNON_TO, 1}},
         MakeMoveCode(CANNON_FROM, CANNON_TO),
         OFF_BOARD,
         0},
        {"a press on an illegal target after a pick does nothing",
         {{PRESS, CANNON_FROM, 0}, {RELEASE, CANNON_FROM, 0}, {PRESS, Sq(5, 5), 0}},
         NO_MOVE,
         CANNON_FROM,
         0},
        {"a press on an empty cell without a pick does nothing", {{PRESS, Sq(5, 5), 0}}, NO_MOVE, OFF_BOARD, 0},
        {"a press on an enemy piece without a pick does nothing", {{PRESS, Sq(0, 0), 0}}, NO_MOVE, OFF_BOARD, 0},
        {"a drag to a legal target makes the move",
         {{PRESS, CANNON_FROM, 0}, {DRAG, Sq(7, 5), 0}, {DRAG, CANNON_TO, 0}, {RELEASE, CANNON_TO, 1}},
         MakeMoveCode(CANNON_FROM, CANNON_TO),
         OFF_BOARD,
         0},
        {"a drop on an illegal target puts the piece back with the error sound",
         {{PRESS, CANNON_FROM, 0}, {RELEASE, Sq(5, 5), 0}},
         NO_MOVE,
         OFF_BOARD,
         1},
        {"a drop outside the board puts the piece back",
         {{PRESS, CANNON_FROM, 0}, {RELEASE_OFF, 0, 0}},
         NO_MOVE,
         OFF_BOARD,
         1},
        {"a press on another own piece after a pick starts a new drag",
         {{PRESS, CANNON_FROM, 0}, {RELEASE, CANNON_FROM, 0}, {PRESS, Sq(9, 7), 0}, {RELEASE, Sq(7, 6), 1}},
         MakeMoveCode(Sq(9, 7), Sq(7, 6)),
         OFF_BOARD,
         0},
        {"a release without a press does nothing", {{RELEASE, CANNON_TO, 0}}, NO_MOVE, OFF_BOARD, 0},
    };
    // Each case restarts the game with red, index 1, human and to move. It also clears any pending
    // move and sound that an earlier case left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game->NewGame();
        game->header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
        game->chosenMove = NO_MOVE;
        ui.sounds.clear();
        // Kept so that each step can be checked against it.
        const Board before = game->board;
        for (const Step &step : c.steps) {
            switch (step.kind) {
            case PRESS:
                EXPECT_EQ(Press(step.square), step.result);
                break;
            case DRAG:
                Drag(step.square);
                break;
            case RELEASE:
                EXPECT_EQ(Release(step.square), step.result);
                break;
            case RELEASE_OFF:
                EXPECT_EQ(ReleaseAt(OFF_BOARD_POINT), step.result);
                break;
            }
            // Checked after every step, not just at the end, so even a transient board change
            // would fail.
            EXPECT_EQ(game->board, before) << "the board input never changes the game's board";
        }
        EXPECT_EQ(game->chosenMove, c.pending);
        if (c.pending != NO_MOVE) {
            EXPECT_EQ(game->choiceKind, ORIGIN_USER);
        }
        EXPECT_EQ(game->pickedSquare, c.picked);
        EXPECT_EQ(ui.sounds.size(), c.errorSounds);
        // Whatever the sequence, a finished release or a lone press leaves no drag running and no
        // piece lifted in the view.
        EXPECT_EQ(game->dragging, 0);
        EXPECT_EQ(surface.liftedSquare, OFF_BOARD);
        EXPECT_FALSE(surface.dragImage);
    }
}

// A press starts the drag at once: the view shows the piece lifted while the game's board still
// holds it. A further press during the drag returns 0 and the following release still makes the
// move.
TEST_F(GameInputTest, TheViewLiftsThePieceWhileTheGameKeepsIt) {
    EXPECT_EQ(Press(CANNON_FROM), 0);
    EXPECT_EQ(game->dragging, 1);
    EXPECT_EQ(surface.liftedSquare, CANNON_FROM);
    EXPECT_TRUE(surface.dragImage);
    EXPECT_EQ(surface.dragImagePiece, game->board[CANNON_FROM]);
    EXPECT_NE(game->board[CANNON_FROM], EMPTY);
    EXPECT_EQ(Press(CANNON_TO), 0) << "a press while dragging is ignored";
    EXPECT_EQ(Release(CANNON_TO), 1);
    EXPECT_EQ(surface.liftedSquare, OFF_BOARD);
}

// With the engine on both sides a press is ignored. Analysis on the fly accepts the press all the
// same, and a finished game refuses it even with two human players.
TEST_F(GameInputTest, NoInputWhileTheEngineIsToMoveOrTheGameIsOver) {
    game->header.kind = {PLAYER_ENGINE, PLAYER_ENGINE};
    EXPECT_EQ(Press(CANNON_FROM), 0);
    EXPECT_EQ(game->dragging, 0);
    game->computingMode = COMPUTE_ANALYSIS_ON_FLY;
    EXPECT_EQ(Press(CANNON_FROM), 0);
    EXPECT_EQ(game->dragging, 1) << "analysis on the fly takes the user's moves for both sides";
    EXPECT_EQ(Release(CANNON_TO), 1);
    game->computingMode = COMPUTE_NORMAL;
    game->header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    game->gameState = GAME_OVER;
    EXPECT_EQ(Press(CANNON_FROM), 0);
    EXPECT_EQ(game->dragging, 0);
}

// On the pinned-rook board, red's rook on e5 marks e4 as illegal, e6 and the pinning rook as
// legal, and nothing beyond the black rook.
TEST_F(GameInputTest, MoveGuideMarksAndStatusTexts) {
    SetUpBoard(PINNED_ROOK);
    game->header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    options.guideCaptures = 0;
    ApplyOptions();
    EXPECT_EQ(Press(Sq(5, 4)), 0);
    EXPECT_EQ(markers[Sq(5, 3)], ROOK | MARK_ILLEGAL) << "sideways leaves the king to the black rook";
    EXPECT_EQ(markers[Sq(4, 4)], static_cast<uint32_t>(ROOK));
    EXPECT_EQ(markers[Sq(1, 4)], static_cast<uint32_t>(ROOK)) << "taking the pinning rook is legal";
    EXPECT_EQ(markers[Sq(0, 4)], MARK_NONE);

    // Each drag highlights only the current target and posts a status text for it: illegal, legal
    // or no target at all.
    Drag(Sq(5, 3));
    EXPECT_EQ(ui.statusTexts.back(), "This is an lllegal move because you are in check");
    EXPECT_TRUE(markers[Sq(5, 3)] & MARK_HIGHLIGHT);
    Drag(Sq(4, 4));
    EXPECT_EQ(ui.statusTexts.back(), "This is a legal move");
    EXPECT_FALSE(markers[Sq(5, 3)] & MARK_HIGHLIGHT) << "the previous target loses its highlight";
    Drag(Sq(0, 8));
    EXPECT_EQ(ui.statusTexts.back(), "No move here");
    EXPECT_EQ(Release(Sq(5, 3)), 0) << "the illegal target is refused";
    EXPECT_EQ(ui.sounds, std::vector<int>{SOUND_EVENT_ERROR});

    // The corner square a10 is a square like any other.
    ui.statusTexts.clear();
    // Red's other rook, on a9, then completes the legal capture-free move to the corner a10.
    EXPECT_EQ(Press(Sq(1, 0)), 0);
    EXPECT_EQ(markers[Sq(0, 0)], static_cast<uint32_t>(ROOK));
    Drag(Sq(0, 0));
    EXPECT_EQ(ui.statusTexts.back(), "This is a legal move");
    EXPECT_EQ(Release(Sq(0, 0)), 1);
    EXPECT_EQ(game->chosenMove, MakeMoveCode(Sq(1, 0), Sq(0, 0)));
}

// With the move guide off, a press leaves every marker at MARK_NONE and a drag posts no text. A
// release is still judged: an empty target returns 0 and the cannon move returns 1.
TEST_F(GameInputTest, WithoutTheMoveGuideNothingIsMarkedButMovesAreTested) {
    options.moveGuide = 0;
    ApplyOptions();
    EXPECT_EQ(Press(CANNON_FROM), 0);
    EXPECT_EQ(std::count(markers.begin(), markers.end(), MARK_NONE), BOARD_SIZE);
    Drag(CANNON_TO);
    EXPECT_TRUE(ui.statusTexts.empty());
    EXPECT_EQ(Release(Sq(5, 5)), 0);
    EXPECT_EQ(Press(CANNON_FROM), 0);
    EXPECT_EQ(Release(CANNON_TO), 1);
}

// Once the book is loaded, the cannon's centre-file target carries MARK_BOOK. Releasing on the
// origin square ends the drag without a move.
TEST_F(GameInputTest, BookTargetsAreMarkedOutsideTournaments) {
    ASSERT_TRUE(HandShippedBook());
    EXPECT_EQ(Press(CANNON_FROM), 0);
    ASSERT_TRUE(markers[CANNON_TO] & MARK_BOOK) << "the central cannon is a book move";
    Drag(CANNON_TO);
    EXPECT_EQ(ui.statusTexts.back(), "This move is in Opening Book");
    EXPECT_EQ(Release(CANNON_FROM), 0);

    // With this level mode set, which the test name ties to tournaments, the same target loses its
    // book mark.
    options.engine.levelMode = 8 | 16 | 1;
    ApplyOptions();
    EXPECT_EQ(Press(CANNON_FROM), 0);
    EXPECT_FALSE(markers[CANNON_TO] & MARK_BOOK);
    EXPECT_EQ(Release(CANNON_FROM), 0);
}

// MarkAttackedPieces flags exactly three squares: both red rooks and the black rook.
TEST_F(GameInputTest, AttackMarksAreCopiedOnlyWithTheirSetting) {
    SetUpBoard(PINNED_ROOK);
    game->header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    game->MarkAttackedPieces(attacks);
    EXPECT_EQ(attacks[Sq(1, 0)], MARK_RED_ATTACKED | MARK_NONE) << "the black rook attacks red's rook on a9";
    EXPECT_EQ(attacks[Sq(1, 4)], MARK_BLACK_ATTACKED | MARK_NONE);
    EXPECT_EQ(attacks[Sq(5, 4)], MARK_RED_ATTACKED | MARK_NONE) << "the pinned rook";
    EXPECT_EQ(std::count(attacks.begin(), attacks.end(), MARK_NONE), BOARD_SIZE - 3);

    options.guideCaptures = 1;
    ApplyOptions();
    // The attack flag on a9 reaches markers only while guideCaptures is 1, even though a9 is no
    // king target; with 0 the king's target e1 shows just KING.
    game->MarkLegalTargets(markers, Sq(9, 4), &attacks);
    EXPECT_EQ(markers[Sq(1, 0)], MARK_RED_ATTACKED | MARK_NONE);
    options.guideCaptures = 0;
    ApplyOptions();
    game->MarkLegalTargets(markers, Sq(9, 4), &attacks);
    EXPECT_EQ(markers[Sq(1, 0)], MARK_NONE);
    EXPECT_EQ(markers[Sq(8, 4)], static_cast<uint32_t>(KING));
}

// In edit mode, players and legality beyond the palace rule do not matter; every drop returns 0
// and writes the board itself.
TEST_F(GameInputTest, EditorDropsPutMoveAndRemovePieces) {
    game->editMode = 1;
    game->header.kind = {PLAYER_ENGINE, PLAYER_ENGINE};
    // A black piece may be dragged too, and a press on an empty cell does nothing.
    EXPECT_EQ(Press(Sq(0, 0)), 0);
    EXPECT_EQ(Release(Sq(4, 0)), 0);
    EXPECT_EQ(PieceTypeOf(game->board[Sq(4, 0)]), ROOK);
    EXPECT_EQ(game->board[Sq(0, 0)], EMPTY);
    EXPECT_EQ(Press(Sq(5, 5)), 0);
    EXPECT_EQ(game->dragging, 0);

    // A king may not leave its palace.
    const PieceCode king = game->board[Sq(9, 4)];
    EXPECT_EQ(Press(Sq(9, 4)), 0);
    EXPECT_EQ(Release(Sq(5, 4)), 0);
    EXPECT_EQ(game->board[Sq(9, 4)], king);
    EXPECT_EQ(game->board[Sq(5, 4)], EMPTY);

    // Off the board removes the piece.
    EXPECT_EQ(Press(Sq(9, 0)), 0);
    EXPECT_EQ(ReleaseAt(OFF_BOARD_POINT), 0);
    EXPECT_EQ(game->board[Sq(9, 0)], EMPTY);

    // A palette drag (its source off the board) puts a new piece.
    game->dragging = 1;
    game->dragSource = -1;
    game->draggedPiece = MakePieceCode(SIDE_RED, KNIGHT);
    EXPECT_EQ(Release(Sq(4, 4)), 0);
    EXPECT_EQ(PieceTypeOf(game->board[Sq(4, 4)]), KNIGHT);
    // By this point three edits have been accepted (the rook moved, a rook removed and the knight
    // put); the refused king drop is not among them.
    EXPECT_EQ(game->editSnapshotIndex, 3);
    EXPECT_EQ(game->editLastSnapshot, 3);
}
