#pragma once

// A check shared by the threaded and GUI tests of the game flow: every made move of the game is legal by the
// movement rules where it was made, and the board and side to move are those that the history gives.

#include "engine/Position.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <utility>

inline void ExpectGameMatchesHistory(const CGame &game, bool checkMoveTexts = false) {
    CPosition replay;
    replay.SetInitialPosition();
    for (int entry = 0; entry < game.currentEntry; ++entry) {
        const MoveCode move = game.history[entry].move;
        if (IsResultMarker(move)) continue;
        const int end = replay.GenerateSafeMoves(replay.sideToMove, 1);
        bool legal = false;
        for (int i = replay.listBounds[1]; i < end; ++i)
            legal = legal || (replay.moveList[i] & MOVE_MASK) == move;
        ASSERT_TRUE(legal) << "ply " << entry << " move " << move;
        if (checkMoveTexts) {
            ASSERT_FALSE(game.GetMoveText(entry).empty()) << "ply " << entry;
        }
        ASSERT_TRUE(replay.MakeMove(move));
        std::swap(replay.sideToMove, replay.otherSide);
    }
    EXPECT_EQ(replay.board, game.board);
    EXPECT_EQ(replay.sideToMove, game.sideToMove);
}
