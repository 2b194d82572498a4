/*
 * Tests CGame::RunEngineSearch at a fixed depth of 3 with no opening book and no pondering, all
 * set on the fixture's options before ApplyOptions hands them to the game. The tests check the
 * kind of result the search returns (searched or forced), that the chosen move is legal, and that
 * the game's own board and history are left unchanged. They also check how the engine's score and
 * origin reach the ply records once the move is committed. IsLegal is the shared check: it
 * rebuilds the legal list of the side to move and scans it.
 */
#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class GameSearchTest : public ::testing::Test, public GameFixtureBase {
protected:
    // Settings only reach the game through ApplyOptions, so every option change here must come
    // before that call.
    GameSearchTest() {
        options.engine.levelMode = 2 | 4; // a depth limit only
        options.engine.depthLimit = 3;
        options.engine.useBook = 0;
        options.ponder = 0;
        ApplyOptions();
    }

    // The list is regenerated on each call, so it reflects the position at the moment of the
    // check. Entries carry bits beyond the move itself, so each is masked with MOVE_MASK before
    // the comparison.
    bool IsLegal(MoveCode move) {
        game->GenerateLegalMoves(game->sideToMove, 1, 1);
        for (int index = game->listBounds[1]; index < game->listBounds[2]; ++index)
            if ((game->moveList[index] & MOVE_MASK) == move) return true;
        return false;
    }
};

// The red king, in check, can only take the rook in front of it.
constexpr std::array<std::string_view, 10> ONE_REPLY = {
    "...k.....", //
    ".........", //
    ".........", //
    ".........", //
    ".........", //
    ".........", //
    ".........", //
    ".........", //
    "....r....", //
    "...rK....", //
};

} // namespace

TEST_F(GameSearchTest, EngineTurnAtALowFixedDepth) {
    // Index 1 of kind is red, so the engine plays red here.
    game->header.kind = {PLAYER_HUMAN, PLAYER_ENGINE};
    // One red and one black ply, so the search starts from a position other than the initial one,
    // with red to move.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(6, 4), Sq(5, 4))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 1), Sq(2, 2))));
    const Board before = game->board;
    const int entries = game->currentEntry;
    // The search's start clock is the sum of both sides' clocks: 40 + 30 = 70.
    game->Clock().Set(40, 30);

    const int result = game->RunEngineSearch(SEARCH_MOVE, NO_MOVE);
    EXPECT_EQ(result, THINK_SEARCHED);
    EXPECT_EQ(game->GetEngine().startClock, 70u) << "the search starts from this game's clocks";
    EXPECT_EQ(game->choiceKind, THINK_SEARCHED);
    EXPECT_TRUE(IsLegal(game->chosenMove)) << game->chosenMove;
    // The board and the history index are unchanged, so nothing reaches the game until the move is
    // committed below.
    EXPECT_EQ(game->board, before) << "the search works on the engine's copy";
    EXPECT_EQ(game->currentEntry, entries);
    EXPECT_EQ(ui.thinkingMode, COMPUTE_NORMAL);

    // The hint list: predicted replies, each once, none empty.
    std::set<MoveCode> seen;
    // std::set::insert returns false in second for a value already present, which flags a repeated
    // hint.
    for (int i = 0; i < game->hintCount; ++i) {
        EXPECT_NE(game->hintMoves[i], NO_MOVE);
        EXPECT_TRUE(seen.insert(game->hintMoves[i]).second) << "a repeated hint";
    }
    EXPECT_EQ(game->hintPosition, 0);

    // Committing the engine's move stores its origin and score.
    const MoveCode chosen = game->chosenMove;
    // MakeMove without Commit's side swap is enough, because only the records are checked
    // afterwards.
    ASSERT_TRUE(game->MakeMove(chosen, result));
    EXPECT_EQ(game->plyRecords[entries].origin, THINK_SEARCHED);
    // The engine's ply holds red's last score, and the human's ply before it holds the negated
    // score.
    EXPECT_EQ(game->plyRecords[entries].score, game->engine->LastScore(SIDE_RED));
    EXPECT_EQ(game->plyRecords[entries - 1].score, -game->engine->LastScore(SIDE_RED));
}

TEST_F(GameSearchTest, ASingleLegalMoveIsForced) {
    // ONE_REPLY leaves the red king on row 9, column 4, with the taking move up to row 8 as its
    // only reply.
    SetUpBoard(ONE_REPLY);
    game->header.kind = {PLAYER_HUMAN, PLAYER_ENGINE};
    // This precondition ensures the forced move named below is actually legal; otherwise the
    // expectations after it would prove nothing.
    ASSERT_TRUE(IsLegal(MakeMoveCode(Sq(9, 4), Sq(8, 4))));
    // With a single legal move the search answers THINK_FORCED rather than THINK_SEARCHED.
    EXPECT_EQ(game->RunEngineSearch(SEARCH_MOVE, NO_MOVE), THINK_FORCED);
    EXPECT_EQ(game->chosenMove, MakeMoveCode(Sq(9, 4), Sq(8, 4)));
}

TEST_F(GameSearchTest, AnalysisOnTheFlyKeepsTheBestMove) {
    // An analysis search limited in depth stands in for the search that runs until the user moves.
    options.engine.analysisDepthLimited = 1;
    options.engine.analysisDepth = 2;
    ApplyOptions();
    // The computing mode is set before the search; the UI's thinking mode is expected to follow
    // it.
    game->computingMode = COMPUTE_ANALYSIS_ON_FLY;
    game->RunEngineSearch(SEARCH_ANALYSIS, NO_MOVE);
    EXPECT_EQ(ui.thinkingMode, COMPUTE_ANALYSIS_ON_FLY);
    EXPECT_EQ(game->analysisBestMove, game->chosenMove);
    EXPECT_TRUE(IsLegal(game->chosenMove));
}

TEST_F(GameSearchTest, AvoidedMoveIsNotChosen) {
    game->header.kind = {PLAYER_HUMAN, PLAYER_ENGINE};
    game->RunEngineSearch(SEARCH_MOVE, NO_MOVE);
    const MoveCode first = game->chosenMove;
    // The second argument names the move to avoid. The position is the same as before, because the
    // first search did not change the board.
    game->RunEngineSearch(SEARCH_OTHER_MOVE, first);
    EXPECT_NE(game->chosenMove, first);
    EXPECT_TRUE(IsLegal(game->chosenMove));
}
