#include "GameTestSupport.h"

#include "engine/PositionKeys.h"
#include "game/Game.h"
#include "game/GameFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

class GameLoadTest : public ::testing::Test, public GameFixtureBase {
protected:
    std::string error;

    std::unique_ptr<CGameFile> FileOf(const std::vector<MoveCode> &moves) {
        auto file = std::make_unique<CGameFile>();
        for (MoveCode move : moves)
            file->moves[static_cast<std::size_t>(file->moveCount++)] = move;
        return file;
    }
};

const MoveCode CANNON_MOVE = MakeMoveCode(Sq(7, 7), Sq(7, 4));
const MoveCode KNIGHT_REPLY = MakeMoveCode(Sq(0, 7), Sq(2, 6));
const MoveCode KNIGHT_MOVE = MakeMoveCode(Sq(9, 7), Sq(7, 6));

} // namespace

// Each loading case: what the game holds afterwards and whether the game was replaced at all.
TEST_F(GameLoadTest, LoadingCases) {
    // A game already in hand, which a refused file must leave alone.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(6, 0), Sq(5, 0))));
    const PositionKey keyBefore = game->positionKey;

    {
        SCOPED_TRACE("an invalid start board is refused");
        auto file = FileOf({CANNON_MOVE});
        file->board[Sq(8, 4)] = MakePieceCode(SIDE_RED, KING); // a second red king
        EXPECT_EQ(game->LoadGameFile(*file, error), 0);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(game->positionKey, keyBefore);
        EXPECT_EQ(game->currentEntry, 1);
    }
    {
        SCOPED_TRACE("a game past the history is refused");
        auto file = FileOf({});
        file->moveCount = HISTORY_SIZE;
        EXPECT_EQ(game->LoadGameFile(*file, error), 0);
        EXPECT_NE(error.find("at most 999"), std::string::npos) << error;
        EXPECT_EQ(game->positionKey, keyBefore);
        file->moveCount = -1;
        EXPECT_EQ(game->LoadGameFile(*file, error), 0);
        EXPECT_EQ(game->currentEntry, 1);
    }
    {
        SCOPED_TRACE("an illegal third move leaves two moves made");
        auto file = FileOf({CANNON_MOVE, KNIGHT_REPLY, MakeMoveCode(Sq(9, 0), Sq(0, 0)), KNIGHT_MOVE});
        EXPECT_EQ(game->LoadGameFile(*file, error), 0);
        EXPECT_NE(error.find("Move 3"), std::string::npos) << error;
        EXPECT_EQ(game->currentEntry, 2);
        EXPECT_EQ(game->lastEntry, 2);
        EXPECT_EQ(game->sideToMove, SIDE_RED);
        EXPECT_EQ(game->GetMoveText(1), "H8+7");
    }
    {
        SCOPED_TRACE("a move without a piece on its source is not legal");
        auto file = FileOf({MakeMoveCode(Sq(5, 5), Sq(4, 5))});
        EXPECT_EQ(game->LoadGameFile(*file, error), 0);
        EXPECT_EQ(game->currentEntry, 0);
    }
    {
        SCOPED_TRACE("a valid game with remarks, comments, a database remark list and clock times");
        auto file = FileOf({CANNON_MOVE, KNIGHT_REPLY, KNIGHT_MOVE});
        file->remarks[0] = 1;
        file->remarkList = {0, 5, 7};
        file->comments = {"first", "", "third"};
        file->header.name[1] = "Red Player";
        file->header.clockTime = {30, 45};
        game->gameState = GAME_OVER;
        game->engineOff = 1;
        EXPECT_EQ(game->LoadGameFile(*file, error), 1);
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(game->currentEntry, 3);
        EXPECT_EQ(game->sideToMove, SIDE_BLACK);
        EXPECT_EQ(game->standardStart, 1);
        EXPECT_EQ(game->plyRecords[0].remark, 1) << "the text reader's remark";
        EXPECT_EQ(game->plyRecords[1].remark, 5) << "the database record's remark";
        EXPECT_EQ(game->plyRecords[2].remark, 7);
        EXPECT_EQ(game->GetPlyComment(0), "first");
        EXPECT_EQ(game->GetPlyComment(2), "third");
        EXPECT_EQ(game->GetMoveTextWithRemark(0), "C2.5!");
        EXPECT_EQ(game->header.name[1], "Red Player");
        EXPECT_EQ(game->Clock().Side(0), 60u);
        EXPECT_EQ(game->Clock().Side(1), 90u);
        EXPECT_EQ(game->Clock().Total(), 150u);
        EXPECT_EQ(game->gameState, GAME_IN_PLAY);
        EXPECT_EQ(game->engineOff, 0);
        EXPECT_EQ(game->plyRecords[0].origin, ORIGIN_USER);
        EXPECT_EQ(game->plyRecords[0].score, NO_SCORE);
    }
    {
        SCOPED_TRACE("either clock time unset starts the clocks at 0; a closing result marker is kept");
        auto file = FileOf({CANNON_MOVE, MOVE_RED_WINS});
        file->header.clockTime = {30, -1};
        EXPECT_EQ(game->LoadGameFile(*file, error), 1);
        EXPECT_EQ(game->Clock().Total(), 0u);
        EXPECT_EQ(game->Clock().Side(0), 0u);
        EXPECT_EQ(game->currentEntry, 2);
        EXPECT_EQ(game->GetMoveText(1), "1-0 (Red wins)");
        EXPECT_EQ(game->gameState, GAME_OVER);
        EXPECT_EQ(game->sideToMove, SIDE_BLACK);
    }
    {
        SCOPED_TRACE("a result marker inside the move list is not a move");
        auto file = FileOf({MOVE_DRAW, CANNON_MOVE});
        EXPECT_EQ(game->LoadGameFile(*file, error), 0);
        EXPECT_EQ(game->currentEntry, 0);
    }
}

// Each game owns its clocks: loading or starting another game sets that game's clocks alone, and each game
// records and writes its own.
TEST_F(GameLoadTest, EachGameKeepsItsOwnClocks) {
    game->Clock().Set(100, 240);
    auto other = std::make_unique<CGame>(options);
    auto file = FileOf({CANNON_MOVE});
    file->header.clockTime = {30, 45};
    ASSERT_EQ(other->LoadGameFile(*file, error), 1) << error;
    EXPECT_EQ(other->Clock().Total(), 150u);

    ASSERT_TRUE(Commit(CANNON_MOVE));
    EXPECT_EQ(game->history[0].moverClock, 240u) << "red's counter of this game";
    // Red's time first, in whole minutes: 120 s and 50 s here, 45 s and 30 s in the other game.
    EXPECT_NE(game->GetGameText().find("TIME    \t2\"; 0\"\n"), std::string::npos);
    EXPECT_NE(other->GetGameText().find("TIME    \t0\"; 0\"\n"), std::string::npos);

    other->NewGame();
    EXPECT_EQ(other->Clock().Total(), 0u);
    const ClockReading reading = game->Clock().Read();
    EXPECT_EQ(reading.side, (std::array<uint32_t, 2>{100, 240}));
    EXPECT_EQ(reading.total, 340u);
}

// The repetition rules judge play, not records: a game that repeats its position keeps every move.
TEST_F(GameLoadTest, RepeatedPositionsDoNotCutAGame) {
    const MoveCode out = MakeMoveCode(Sq(9, 0), Sq(8, 0));
    const MoveCode back = MakeMoveCode(Sq(8, 0), Sq(9, 0));
    const MoveCode blackOut = MakeMoveCode(Sq(0, 0), Sq(1, 0));
    const MoveCode blackBack = MakeMoveCode(Sq(1, 0), Sq(0, 0));
    std::vector<MoveCode> moves;
    for (int i = 0; i < 4; ++i)
        moves.insert(moves.end(), {out, blackOut, back, blackBack});
    moves.push_back(CANNON_MOVE);
    game->header.kind = {PLAYER_ENGINE, PLAYER_ENGINE};
    EXPECT_EQ(game->LoadGameFile(*FileOf(moves), error), 1) << error;
    EXPECT_EQ(game->currentEntry, static_cast<int>(moves.size()));
}

TEST_F(GameLoadTest, SetUpStartWithBlackToMoveKeepsItsSide) {
    const std::string text = "FORMAT WXF\nSETUP{ Ke0; Rd0; ke9; pe6; MOVE 1, BLACK }\nSTART{ K5.6 R6+1 }END";
    EXPECT_EQ(game->LoadGameText(text, 0, error), 1) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(game->currentEntry, 2);
    EXPECT_EQ(game->sideToMove, SIDE_BLACK);
    EXPECT_EQ(game->otherSide, SIDE_RED);
    EXPECT_EQ(game->standardStart, 0);
    EXPECT_EQ(PieceSideOf(game->history[0].movingPiece), SIDE_BLACK);
    EXPECT_EQ(game->KingSquare(SIDE_BLACK), Sq(0, 5));
    EXPECT_EQ(game->board[Sq(8, 3)] & 31, static_cast<PieceCode>(SIDE_RED | ROOK));
}

TEST_F(GameLoadTest, ParseErrorsAskWhetherToGoOn) {
    // "C5.5" names no move: the reader stops there with five moves read.
    const std::string text = "C2.5 H8+7 H2+3 R9.8 H8+9 C5.5";
    ui.continueAfterErrors = false;
    EXPECT_EQ(game->LoadGameText(text, 0, error), 0);
    EXPECT_EQ(ui.questions, 1);
    EXPECT_EQ(game->currentEntry, 0) << "Cancel leaves the game unchanged";
    ui.continueAfterErrors = true;
    EXPECT_EQ(game->LoadGameText(text, 0, error), 1);
    EXPECT_EQ(game->currentEntry, 5) << "the game as read up to the first error";
    EXPECT_EQ(game->GetMoveText(4), "H8+9");
}

// A move that the reader reads but the game cannot make (the rook a0-a5 jumps its own pawn) cuts the game: the
// user is asked first, in a paste as in a file, and Cancel leaves the game as it was.
TEST_F(GameLoadTest, AnIllegalMoveAsksBeforeCuttingTheGame) {
    const std::string text = "FORMAT\tICCS\nSTART{\n1. h2e2 h9g7 2. a0a5 b9c7\n}END\n";
    ASSERT_TRUE(Commit(KNIGHT_MOVE));
    ui.continueAfterErrors = false;
    EXPECT_EQ(game->LoadGameText(text, 0, error), 0);
    EXPECT_EQ(ui.questions, 1);
    EXPECT_EQ(game->currentEntry, 1) << "Cancel leaves the game unchanged";
    EXPECT_EQ(game->history[0].move, KNIGHT_MOVE);
    std::istringstream cancelled(text);
    EXPECT_FALSE(game->Serialize(cancelled, error));
    EXPECT_EQ(ui.questions, 2);
    EXPECT_EQ(game->currentEntry, 1);

    ui.continueAfterErrors = true;
    EXPECT_EQ(game->LoadGameText(text, 0, error), 1);
    EXPECT_EQ(ui.questions, 3);
    EXPECT_EQ(game->currentEntry, 2) << "the game up to the move before the illegal one";
    std::istringstream accepted(text);
    EXPECT_TRUE(game->Serialize(accepted, error));
    EXPECT_EQ(ui.questions, 4);
    EXPECT_EQ(game->currentEntry, 2);

    // A whole game asks nothing.
    EXPECT_EQ(game->LoadGameText("FORMAT\tICCS\nSTART{\n1. h2e2 h9g7 2. h0g2\n}END\n", 0, error), 1) << error;
    EXPECT_EQ(game->currentEntry, 3);
    EXPECT_EQ(ui.questions, 4);
}

// A paste or a file that holds no game (plain prose) leaves the game as it was and says why, so a later Save
// cannot write an empty game over the user's file; a text with only a header is a game.
TEST_F(GameLoadTest, TextWithoutAGameLeavesTheGameAsItWas) {
    ASSERT_TRUE(Commit(CANNON_MOVE));
    for (const char *prose : {"Dear friend, see you at the club tomorrow.", "1. 2. 3.", "   \n"}) {
        EXPECT_EQ(game->LoadGameText(prose, 0, error), 0) << prose;
        EXPECT_EQ(error, MSG_NO_GAME_IN_TEXT) << prose;
        EXPECT_EQ(game->currentEntry, 1) << prose;
        std::istringstream in(prose);
        EXPECT_FALSE(game->Serialize(in, error)) << prose;
        EXPECT_EQ(error, MSG_NO_GAME_IN_TEXT) << prose;
        EXPECT_EQ(game->currentEntry, 1) << prose;
    }
    EXPECT_EQ(game->LoadGameText("FORMAT WXF\nRED Li\nSTART{ }END", 0, error), 1) << error;
    EXPECT_EQ(game->currentEntry, 0);
    EXPECT_EQ(game->header.name[1], "Li");
    // A game text of the program's own without moves or names is a game too.
    ASSERT_TRUE(Commit(CANNON_MOVE));
    EXPECT_EQ(game->LoadGameText("FORMAT\tICCS\nSTART{\n}END\n", 0, error), 1) << error;
    EXPECT_EQ(game->currentEntry, 0);
}

TEST_F(GameLoadTest, DocumentLoadingFromAStream) {
    std::istringstream in("FORMAT WXF\nRED Reader\nSTART{ 1. C2.5 H8+7 }END\n");
    EXPECT_TRUE(game->Serialize(in, error)) << error;
    EXPECT_EQ(game->currentEntry, 2);
    EXPECT_EQ(game->header.name[1], "Reader");

    // Cancelling the choice of a game gives the initial position without moves.
    ui.chosenGame = -1;
    std::istringstream several("FORMAT WXF\nSTART{ C2.5 }END\nFORMAT WXF\nSTART{ C8.5 }END\n");
    EXPECT_TRUE(game->Serialize(several, error)) << error;
    EXPECT_EQ(game->currentEntry, 0);
    EXPECT_EQ(game->standardStart, 1);

    std::istringstream empty("");
    ASSERT_TRUE(Commit(CANNON_MOVE));
    EXPECT_TRUE(game->Serialize(empty, error));
    EXPECT_EQ(game->currentEntry, 0);

    // An unreadable game is refused and costs nothing.
    ASSERT_TRUE(Commit(CANNON_MOVE));
    std::istringstream badSetup("FORMAT WXF\nSETUP{ Ke0; ke9 }\nSTART{ C2.5 }END\n");
    ui.continueAfterErrors = false;
    game->Serialize(badSetup, error);
    EXPECT_EQ(game->currentEntry, 1);
}

// What the document stores it reads back: moves, remarks, comments and a set-up start with black to move.
TEST_F(GameLoadTest, DocumentRoundTrip) {
    const std::string text = "FORMAT WXF\nSETUP{ Ke0; Rd0; ke9; pe6; MOVE 1, BLACK }\nSTART{ K5.6 R6+1 }END";
    ASSERT_EQ(game->LoadGameText(text, 0, error), 1) << error;
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 5), Sq(1, 5))));
    game->plyRecords[1].remark = 3;
    game->plyRecords[2].comment = "the king steps down";
    std::ostringstream out;
    ASSERT_TRUE(game->Serialize(out));

    auto other = std::make_unique<CGame>(TestGameOptions());
    std::istringstream in(out.str());
    ASSERT_TRUE(other->Serialize(in, error)) << error << "\n" << out.str();
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(other->currentEntry, 3) << out.str();
    EXPECT_EQ(other->board, game->board);
    EXPECT_EQ(other->sideToMove, game->sideToMove);
    EXPECT_EQ(other->standardStart, 0);
    for (int ply = 0; ply < 3; ++ply) {
        EXPECT_EQ(other->history[ply].move, game->history[ply].move) << ply;
        EXPECT_EQ(other->GetMoveTextWithRemark(ply), game->GetMoveTextWithRemark(ply)) << ply;
    }
    EXPECT_EQ(other->GetPlyComment(2), "the king steps down");
}

