#pragma once

#include "engine/Engine.h"

#include <array>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace engine_test {

// Options of a small engine: the hash size fixed at `megabytes`.
inline EngineOptions FixedHashOptions(int megabytes = 1) {
    EngineOptions options;
    options.autoHash = 0;
    options.hashMegabytes = megabytes;
    return options;
}

inline std::unique_ptr<CEngine> MakeEngine(int megabytes = 1) {
    return std::make_unique<CEngine>(FixedHashOptions(megabytes));
}

// A board from ten rows of nine letters (rcnpeak black, RCNPEAK red, '.' empty).
inline Board BoardFromRows(const std::array<std::string_view, 10> &rows) {
    Board board{};
    constexpr std::string_view letters = "rcnpeak";
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 9; ++column) {
            char c = rows[row][column];
            PieceCode code = EMPTY;
            for (int type = 0; type < 7; ++type) {
                if (letters[type] == c)
                    code = MakePieceCode(SIDE_BLACK, type);
                else if (letters[type] - 'a' + 'A' == c)
                    code = MakePieceCode(SIDE_RED, type);
            }
            board[row * 9 + column] = code;
        }
    }
    return board;
}

// Installs a set-up board with `side` to move and an empty history; false when the board is not a valid set-up.
inline bool SetUpBoard(CPosition &position, const Board &board, int side) {
    position.currentEntry = 0;
    position.lastEntry = 0;
    if (!position.SetupFromBoard(board)) return false;
    position.sideToMove = side;
    position.otherSide = OtherSide(side);
    position.standardStart = 0;
    return true;
}

// Positions met in random legal games from the initial setup (the side to move set in each).
inline std::vector<std::unique_ptr<CPosition>> RandomGamePositions(int games, int maxPlies, unsigned seed) {
    std::vector<std::unique_ptr<CPosition>> positions;
    std::mt19937 random(seed);
    for (int g = 0; g < games; ++g) {
        auto position = std::make_unique<CPosition>();
        for (int plyCount = 0; plyCount < maxPlies; ++plyCount) {
            int n = position->GenerateLegalMoves(position->sideToMove, 1, 0);
            if (n == 0) break;
            MoveCode move = position->moveList[std::uniform_int_distribution<int>(0, n - 1)(random)] & MOVE_MASK;
            position->MakeMove(move);
            std::swap(position->sideToMove, position->otherSide);
            position->lastEntry = position->currentEntry;
            if (plyCount % 3 == 0) positions.push_back(std::make_unique<CPosition>(*position));
        }
    }
    return positions;
}

// Copies a position into the engine as the game object does before a search.
inline void LoadPosition(CEngine &engine, const CPosition &position) {
    engine.SetPosition(position);
}

} // namespace engine_test
