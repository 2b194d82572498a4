#include "tests/game/GameTestSupport.h"
#include "tests/support/Deadline.h"

#include "engine/Engine.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class GamePonderTest : public ::testing::Test, public GameFixtureBase {};

using kes::test::WaitFor;

} // namespace

// The engine ponders on its own copy while the user-interface thread commits the expected reply to the game; the
// search then ends under the engine's depth limit and its answer is a legal move after that reply.
TEST_F(GamePonderTest, PonderHitGivesALegalAnswer) {
    options.engine.useBook = 0;
    options.ponder = 1;
    options.engine.levelMode = 2 | 4;
    options.engine.depthLimit = 6;
    ApplyOptions();
    game->header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 7), Sq(2, 6))));
    ASSERT_TRUE(game->CanPonder());

    CEngine &engine = game->GetEngine();
    game->BeginPonder();
    std::thread engineThread([&engine] { engine.Ponder(); });
    const bool pondering = WaitFor([&engine] { return engine.PonderState() == 1; });
    const MoveCode expected = engine.ExpectedReply();
    if (pondering) {
        EXPECT_FALSE(game->CanPonder()) << "a ponder step runs already";
        ASSERT_TRUE(Commit(expected)) << "the game changes while the engine searches its copy";
        EXPECT_EQ(engine.OnOpponentMove(expected), 1);
    } else {
        engine.RequestStop();
    }
    if (!WaitFor([&engine] { return engine.PonderState() == 2; })) engine.RequestStop();
    engineThread.join();
    ASSERT_TRUE(pondering) << "the ponder search never started";
    game->FinishPonder();

    EXPECT_EQ(game->chosenMove, game->ponderedAnswer);
    EXPECT_EQ(game->choiceKind, ORIGIN_USER);
    game->GenerateLegalMoves(game->sideToMove, 1, 1);
    bool legal = false;
    for (int index = game->listBounds[1]; index < game->listBounds[2]; ++index)
        legal = legal || (game->moveList[index] & MOVE_MASK) == game->ponderedAnswer;
    EXPECT_TRUE(legal) << game->ponderedAnswer;
}
