#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace {

uint64_t PickerPerft(CEngine &e, int depth) {
    if (depth == 0)
        return 1;
    bool inCheck = e.IsInCheck(e.sideToMove);
    e.hashMove[e.ply] = NO_MOVE;
    e.killer1[e.ply] = NO_MOVE;
    e.killer2[e.ply] = NO_MOVE;
    int stage = 0;
    int index = 0;
    uint64_t nodes = 0;
    for (;;) {
        MoveCode move = inCheck ? e.NextEvasion(stage, index) : e.NextMove(stage, index);
        if (move == NO_MOVE)
            break;
        int mover = e.sideToMove;
        EXPECT_TRUE(e.MakeSearchMove(move));
        if (!e.IsInCheck(mover))
            nodes += PickerPerft(e, depth - 1);
        e.UnmakeSearchMove();
    }
    return nodes;
}

TEST(MovePicker, PerftFromTheInitialPositionCountsEveryLegalMoveOnce) {
    auto engine = MakeEngine();
    EXPECT_EQ(PickerPerft(*engine, 1), 44u);
    EXPECT_EQ(PickerPerft(*engine, 2), 1920u);
    EXPECT_EQ(PickerPerft(*engine, 3), 79666u);
}

} // namespace
