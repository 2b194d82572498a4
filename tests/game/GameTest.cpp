/*
 * Tests the game object's move history: making, taking back and replaying moves, result markers,
 * and the redo tail that lies between currentEntry and lastEntry. They also cover the per-ply
 * records (score, origin, clock, notation flags, remark), move texts, and how a new game sets up
 * its players and clocks. Moves go through the fixture's Commit and TakeBack, which swap
 * sideToMove and otherSide after the game's MakeMove or UndoMove; tests that call MakeMove or
 * ReplayMove directly do any swap themselves. The central check pairs FreshReplay with
 * ExpectSamePosition. A position rebuilt from the history on a fresh CPosition must match the game
 * field by field, and its incremental keys must match keys recomputed from the board alone.
 */
#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "engine/PositionKeys.h"
#include "engine/ReportLog.h"
#include "game/Game.h"
#include "engine/Notation.h"
#include "game/Remark.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

class GameTest : public ::testing::Test, public GameFixtureBase {};

// The position reached by replaying the game's history from its start on a fresh position.
std::unique_ptr<CPosition> FreshReplay(const CGame &game) {
    // Only entries before currentEntry are replayed, so the redo tail plays no part. Result
    // markers are skipped because they move no piece. The swap after each move copies what Commit
    // does after the game's MakeMove.
    auto replay = std::make_unique<CPosition>();
    for (int entry = 0; entry < game.currentEntry; ++entry) {
        const MoveCode move = game.history[entry].move;
        if (IsResultMarker(move)) continue;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(replay->MakeMove(move));
        std::swap(replay->sideToMove, replay->otherSide);
    }
    return replay;
}

// Each ASSERT stops the helper at the first mismatch and reports the step number, so a failing
// random game points at the step where the states diverged.
void ExpectSamePosition(const CGame &game, const CPosition &expected, int step) {
    ASSERT_EQ(game.board, expected.board) << "step " << step;
    ASSERT_EQ(game.pieceLists, expected.pieceLists) << "step " << step;
    ASSERT_EQ(game.pieceCounts, expected.pieceCounts) << "step " << step;
    ASSERT_EQ(game.positionKey, expected.positionKey) << "step " << step;
    ASSERT_EQ(game.structureKey, expected.structureKey) << "step " << step;
    ASSERT_EQ(game.sideToMove, expected.sideToMove) << "step " << step;
    // The incremental keys agree with keys computed from scratch.
    CPosition recomputed;
    // Only the board is copied, so ComputeKeys must derive both keys from the board alone; a
    // mismatch means the incremental key updates have drifted.
    recomputed.board = game.board;
    recomputed.ComputeKeys();
    ASSERT_EQ(game.positionKey, recomputed.positionKey) << "step " << step;
    ASSERT_EQ(game.structureKey, recomputed.structureKey) << "step " << step;
}

std::vector<MoveCode> LegalGameMoves(CGame &game) {
    std::vector<MoveCode> moves;
    // The legal moves of the side to move are regenerated, read between listBounds[1] and
    // listBounds[2], and stripped of extra bits by MOVE_MASK.
    game.GenerateLegalMoves(game.sideToMove, 1, 0);
    for (int index = game.listBounds[1]; index < game.listBounds[2]; ++index)
        moves.push_back(game.moveList[index] & MOVE_MASK);
    return moves;
}

} // namespace

// A two-character code wins when the first two characters form one; otherwise the first character
// alone decides, and any other first character gives 0. For example, "!!!" gives 3 (from "!!"),
// "+!" gives 6 (from "+"), and "?!" gives 2, the code of "?".
TEST(Remark, ParseRemarkReadsTheFirstTwoCharacters) {
    const struct {
        const char *text;
        RemarkCode code;
    } cases[] = {
        {"", 0},   {"x!", 0}, {"!", 1},   {"?", 2},   {"!!", 3}, {"!?", 4}, {"??", 5}, {"+", 6},
        {"++", 7}, {"?!", 2}, {"!!!", 3}, {"++x", 7}, {"!x", 1}, {"+!", 6}, {"?+", 2}, {"a!!", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseRemark(c.text), c.code) << '"' << c.text << '"';
    // Every code from 0 below REMARK_CODE_COUNT survives RemarkText followed by ParseRemark. The
    // texts for 8 and for -1 are empty.
    for (RemarkCode code = 0; code < REMARK_CODE_COUNT; ++code)
        EXPECT_EQ(ParseRemark(RemarkText(code)), code);
    EXPECT_STREQ(RemarkText(8), "");
    EXPECT_STREQ(RemarkText(-1), "");
}

// Random games of makes, take-backs, replays and result markers: after every step the game equals a fresh
// replay of its history, the redo tail survives take-backs and a new move cuts it.
TEST_F(GameTest, MakeTakeBackAndReplayAgreeWithAFreshReplay) {
    // A fixed seed makes every failing run repeat the same sequence of steps.
    std::mt19937 random(20240611);
    for (int round = 0; round < 12; ++round) {
        game->NewGame();
        std::vector<MoveCode> line; // every move of the history, the redo tail included
        for (int step = 0; step < 160; ++step) {
            // The roll splits the steps: 0 to 54 make a random legal move, 55 to 84 take one back,
            // and the rest replay from the redo tail when it is not empty, otherwise make and undo
            // a result marker.
            const int roll = static_cast<int>(random() % 100);
            const int current = game->currentEntry;
            if (roll < 55) {
                const auto moves = LegalGameMoves(*game);
                if (moves.empty()) break;
                const MoveCode move = moves[random() % moves.size()];
                ASSERT_TRUE(Commit(move));
                // The expected line is cut at the current entry before the new move is added, just
                // as the game must cut its redo tail.
                line.resize(static_cast<std::size_t>(current));
                line.push_back(move);
                ASSERT_EQ(game->lastEntry, game->currentEntry) << "a new move cuts the redo tail";
            } else if (roll < 85) {
                const int last = game->lastEntry;
                TakeBack();
                // Taking back at the start changes nothing, hence std::max(current - 1, 0).
                ASSERT_EQ(game->currentEntry, std::max(current - 1, 0));
                ASSERT_EQ(game->lastEntry, last) << "a take-back keeps the redo tail";
            } else if (current < game->lastEntry) {
                // ReplayMove answers 1 when it replays a ply and leaves the side swap to the
                // caller.
                const int replayed = game->ReplayMove();
                ASSERT_EQ(replayed, 1);
                std::swap(game->sideToMove, game->otherSide);
                ASSERT_EQ(game->history[current].move, line[static_cast<std::size_t>(current)]);
            } else {
                // A result marker closes the game; taking it back answers 0 and changes no piece.
                const PositionKey key = game->positionKey;
                // The marker entry records no moving piece and keeps the key from before, so
                // undoing it cannot move a piece.
                ASSERT_TRUE(game->MakeMove(MOVE_DRAW, ORIGIN_USER));
                EXPECT_EQ(game->gameState, GAME_OVER);
                EXPECT_EQ(game->GetMoveText(current), "0-0 (Draws)");
                EXPECT_EQ(game->history[current].movingPiece, EMPTY);
                EXPECT_EQ(game->history[current].positionKeyBefore, key);
                // UndoMove answers 0 for a marker, so no side swap follows. The test then drops
                // the marker from both the expected line and the game's tail, and sets the game
                // back in play by hand so later steps can make moves.
                EXPECT_EQ(game->UndoMove(), 0);
                EXPECT_EQ(game->positionKey, key);
                line.resize(static_cast<std::size_t>(current));
                game->gameState = GAME_IN_PLAY;
                game->lastEntry = game->currentEntry;
            }
            // These invariants hold after every step: the expected line is exactly as long as
            // lastEntry, every entry matches it, and the two text getters agree on every ply.
            ASSERT_EQ(static_cast<int>(line.size()), game->lastEntry);
            for (int entry = 0; entry < game->lastEntry; ++entry) {
                ASSERT_EQ(game->history[entry].move, line[static_cast<std::size_t>(entry)]);
                ASSERT_EQ(game->GetMoveText(entry), game->GetHistoryMoveText(entry));
            }
            ExpectSamePosition(*game, *FreshReplay(*game), step);
        }
    }
}

TEST_F(GameTest, MoveAfterTwoTakeBacksDiscardsBothFromTheRedoTail) {
    // After three plies and two take-backs, currentEntry is 1 and lastEntry is 3. A new move at
    // entry 1 leaves lastEntry at 2, so the old plies 1 and 2 are dropped and nothing is left to
    // replay.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 7), Sq(2, 6))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(9, 7), Sq(7, 6))));
    TakeBack();
    TakeBack();
    EXPECT_EQ(game->currentEntry, 1);
    EXPECT_EQ(game->lastEntry, 3);
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 1), Sq(2, 2))));
    EXPECT_EQ(game->lastEntry, 2);
    EXPECT_EQ(game->ReplayMove(), 0) << "nothing left to replay";
}

TEST_F(GameTest, CaptureAndTakeBackRestoreListsCountsAndKeys) {
    // Red's cannon takes the knight on b10 and is taken back.
    const auto before = std::make_unique<CPosition>(static_cast<const CPosition &>(*game));
    // Red's cannon jumps from row 7 to row 0 on column 1, taking a black knight: black's knight
    // count drops from 2 to 1.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 1), Sq(0, 1))));
    EXPECT_EQ(game->PieceCount(SIDE_BLACK, KNIGHT), 1u);
    EXPECT_EQ(PieceTypeOf(game->history[0].capturedPiece), KNIGHT);
    TakeBack();
    ExpectSamePosition(*game, *before, 0);
    EXPECT_EQ(game->PieceCount(SIDE_BLACK, KNIGHT), 2u);
    EXPECT_EQ(game->lastEntry, 1);
}

TEST_F(GameTest, MakeMoveRefusesAFullHistory) {
    // With currentEntry at HISTORY_SIZE the history is full, and both a normal move and a result
    // marker are refused.
    game->currentEntry = HISTORY_SIZE;
    EXPECT_FALSE(game->MakeMove(MakeMoveCode(Sq(7, 7), Sq(7, 4)), ORIGIN_USER));
    EXPECT_FALSE(game->MakeMove(MOVE_DRAW, ORIGIN_USER));
    EXPECT_FALSE(game->MakeMove(MakeMoveCode(Sq(5, 5), Sq(4, 5)), ORIGIN_USER)) << "no piece on the source";
}

// The engine plays red against a human: the engine's record holds its score, the human's previous record the
// negated score; with the engine-off flag set the record gets none.
TEST_F(GameTest, EngineScoresGoIntoTheRecords) {
    game->header.kind = {PLAYER_HUMAN, PLAYER_ENGINE};
    game->engine->SetLastScore(SIDE_RED, 150);
    // The THINK_SEARCHED origin marks the move as the engine's, so red's last score, 150, is
    // stored on ply 0.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4)), THINK_SEARCHED));
    EXPECT_EQ(game->plyRecords[0].score, 150);
    EXPECT_EQ(game->plyRecords[0].origin, THINK_SEARCHED);
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 7), Sq(2, 6))));
    EXPECT_EQ(game->plyRecords[1].score, NO_SCORE) << "a human's move gets no score";
    game->engine->SetLastScore(SIDE_RED, 200);
    // The engine's next ply stores 200 and also writes -200 into the human's ply 1 before it.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(9, 7), Sq(7, 6))));
    EXPECT_EQ(game->plyRecords[2].score, 200);
    EXPECT_EQ(game->plyRecords[1].score, -200);

    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 1), Sq(2, 2))));
    // The engine-off flag stops the next engine move from storing any score, and that commit
    // clears the flag again.
    game->engineOff = 1;
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(9, 1), Sq(7, 2))));
    EXPECT_EQ(game->plyRecords[4].score, NO_SCORE);
    EXPECT_EQ(game->plyRecords[3].score, NO_SCORE) << "the human's record is left alone";
    EXPECT_EQ(game->engineOff, 0);

    // Storing afterwards (the document's path) writes the same pair.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 0), Sq(1, 0))));
    // With NO_SCORE at commit time, ply 6 first gets no score. StoreEngineScore then writes -75 to
    // ply 6 and 75 to the human's ply 5.
    game->engine->SetLastScore(SIDE_RED, NO_SCORE);
    ASSERT_TRUE(game->MakeMove(MakeMoveCode(Sq(9, 0), Sq(8, 0)), THINK_SEARCHED));
    game->engine->SetLastScore(SIDE_RED, -75);
    game->StoreEngineScore();
    EXPECT_EQ(game->plyRecords[6].score, -75);
    EXPECT_EQ(game->plyRecords[5].score, 75);
}

TEST_F(GameTest, MakeMoveStoresTheMoversClockAndTheNotationFlags) {
    // Index 1 is red's clock; its 42 is stored as the mover's clock of red's first ply.
    game->Clock().SetSide(1, 42);
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4))));
    EXPECT_EQ(game->history[0].moverClock, 42u);
    EXPECT_EQ(game->plyRecords[0].notationFlags, NOTATION_AMBIGUOUS);
    EXPECT_EQ(game->GetMoveText(0), "C2.5");
    // Remark 4 appends "!?", the same text ParseRemark maps to code 4.
    game->plyRecords[0].remark = 4;
    EXPECT_EQ(game->GetMoveTextWithRemark(0), "C2.5!?");
    // An index outside the history, below 0 or at HISTORY_SIZE, gives an empty text.
    EXPECT_EQ(game->GetMoveText(-1), "");
    EXPECT_EQ(game->GetMoveText(HISTORY_SIZE), "");
}

TEST_F(GameTest, MarkerTextsOfTheMoveList) {
    EXPECT_STREQ(MarkerText(MOVE_RED_WINS), "1-0 (Red wins)");
    EXPECT_STREQ(MarkerText(MOVE_BLUE_WINS), "0-1 (Blue wins)");
    EXPECT_STREQ(MarkerText(MOVE_DRAW), "0-0 (Draws)");
    EXPECT_STREQ(MarkerText(MOVE_NO_RESULT), "N/A");
    EXPECT_STREQ(MarkerText(MOVE_RESERVED_MARKER), "");
}

// Move texts are stored per ply, so a notation change shows only after RefreshMoveTexts. That
// rewrite covers plies 1 and 2 in the redo tail too.
TEST_F(GameTest, NotationChangeRewritesEveryTextAlsoInTheRedoTail) {
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 7), Sq(2, 6))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(9, 7), Sq(7, 6))));
    TakeBack();
    TakeBack();
    options.engine.notation.kind = NOTATION_ICCS;
    ApplyOptions();
    game->RefreshMoveTexts();
    EXPECT_EQ(game->GetMoveText(0), "h2e2");
    EXPECT_EQ(game->GetMoveText(1), "h9g7");
    EXPECT_EQ(game->GetMoveText(2), "h0g2");
    options.engine.notation.kind = NOTATION_STANDARD;
    ApplyOptions();
    game->RefreshMoveTexts();
    EXPECT_EQ(game->GetMoveText(0), "C2.5");
}

TEST_F(GameTest, IsHumanToMoveFollowsTheHeaderUntilTheGameIsOver) {
    // The argument is the side index: 1 is red, played by a human, and 0 is black, played by the
    // engine. Once the game is over, no side is a human to move.
    EXPECT_EQ(game->IsHumanToMove(1), 1);
    EXPECT_EQ(game->IsHumanToMove(0), 0) << "the engine plays black in a new game object";
    game->gameState = GAME_OVER;
    EXPECT_EQ(game->IsHumanToMove(1), 0);
}

TEST_F(GameTest, NewGameKeepsOrSwapsOrResetsThePlayers) {
    game->currentUser = {"Li Wei", "IM", 2300};
    // With newGamePlayers at 0 the header is reset: the engine takes black and the current user's
    // name goes into red's slot.
    options.newGamePlayers = 0;
    ApplyOptions();
    game->header.name[1] = "Someone";
    game->header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    game->NewGame();
    EXPECT_EQ(game->header.kind[0], PLAYER_ENGINE) << "a reset header lets the engine play black";
    EXPECT_EQ(game->header.name[1], "Li Wei");

    // With newGamePlayers at 1 and swapPlayers set, the players change sides. The new game also
    // clears the history, both side clocks and the total.
    options.newGamePlayers = 1;
    options.swapPlayers = 1;
    ApplyOptions();
    game->Clock().SetSide(0, 10);
    game->Clock().SetTotal(20);
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4))));
    game->NewGame();
    EXPECT_EQ(game->header.kind[1], PLAYER_ENGINE) << "the players changed sides";
    EXPECT_EQ(game->header.name[0], "Li Wei");
    EXPECT_EQ(game->currentEntry, 0);
    EXPECT_EQ(game->lastEntry, 0);
    EXPECT_EQ(game->standardStart, 1);
    EXPECT_EQ(game->Clock().Side(0), 0u);
    EXPECT_EQ(game->Clock().Total(), 0u);

    // With newGamePlayers at 2 the header is kept as it stands, so the sides stay where the
    // previous new game put them.
    options.newGamePlayers = 2;
    ApplyOptions();
    game->NewGame();
    EXPECT_EQ(game->header.kind[1], PLAYER_ENGINE) << "kept, not swapped again";
}

TEST_F(GameTest, NewGameWritesItsLineToTheEnginesReportLog) {
    const auto path = std::filesystem::temp_directory_path() / "kes-game-test-log.txt";
    // The file is removed first so that stale content from an earlier run cannot satisfy the
    // search below.
    std::filesystem::remove(path);
    // The clock function always returns 0, so the log's time stamps are fixed.
    CReportLog log(path, [] { return std::time_t(0); });
    game->engine->SetReportLog(&log);
    options.engine.log = 1;
    options.engine.logAppend = 0;
    ApplyOptions();
    game->NewGame();
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\n----------------------------------\nOpen A New Game At: "), std::string::npos) << text;
    in.close(); // an open file cannot be removed on Windows
    // The engine holds a raw pointer to this local log, so it is detached before the log goes out
    // of scope.
    game->engine->SetReportLog(nullptr);
    std::filesystem::remove(path);
}
