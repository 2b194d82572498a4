#pragma once

#include "engine/OpeningBook.h"
#include "engine/Position.h"
#include "game/BoardSurface.h"
#include "game/Game.h"
#include "game/GameUi.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Options for tests: small engine tables, no report log.
inline GameOptions TestGameOptions() {
    GameOptions options;
    options.engine.autoHash = 0;
    options.engine.hashMegabytes = 1;
    options.engine.log = 0;
    return options;
}

// A window layer that records what the game shows.
struct RecordingUi : IGameUi {
    std::vector<std::string> statusTexts;
    std::vector<int> sounds;
    int thinkingMode = -1;
    bool continueAfterErrors = true;
    int chosenGame = 1;
    int questions = 0;

    void SetStatusText(const std::string &text) override { statusTexts.push_back(text); }
    void PlaySoundEvent(int event) override { sounds.push_back(event); }
    void SetThinkingMode(int mode) override { thinkingMode = mode; }
    bool ContinueAfterParseErrors() override {
        ++questions;
        return continueAfterErrors;
    }
    int SelectGame(int) override { return chosenGame; }
};

// A board view whose point (x, y) is column x, row y; anything else is off the board.
struct FakeSurface : IBoardSurface {
    int liftedSquare = OFF_BOARD;
    bool dragImage = false;
    PieceCode dragImagePiece = EMPTY;
    std::vector<int> redrawn;

    int HitTest(BoardPoint point) const override {
        if (point.x < 0 || point.x >= BOARD_COLUMNS || point.y < 0 || point.y >= BOARD_ROWS) return OFF_BOARD;
        return point.y * BOARD_COLUMNS + point.x;
    }
    void RedrawCell(int square) override { redrawn.push_back(square); }
    void UpdateNow() override {}
    void SetLiftedSquare(int square) override { liftedSquare = square; }
    void BeginDrag(PieceCode piece, BoardPoint) override {
        dragImage = true;
        dragImagePiece = piece;
    }
    void MoveDrag(BoardPoint) override {}
    void EndDrag() override { dragImage = false; }
};

inline BoardPoint PointOf(int square) {
    return {SquareColumn(square), SquareRow(square)};
}

constexpr BoardPoint OFF_BOARD_POINT = {-5, 3};

// A game with options of its own: a test changes `options` and hands them to the game with ApplyOptions.
struct GameFixtureBase {
    GameOptions options = TestGameOptions();
    // The game's opening book; the game has none until a test hands it one.
    COpeningBook book;
    std::unique_ptr<CGame> game;
    RecordingUi ui;

    GameFixtureBase() {
        game = std::make_unique<CGame>(options);
        game->SetUi(&ui);
    }

    void ApplyOptions() { game->SetOptions(options); }
    // Reads the shipped "Opening.dat" into `book` and hands it to the game, as the document does. The book is part
    // of the project: a failure (with the reason) when it cannot be read from beside the test.
    ::testing::AssertionResult HandShippedBook() {
        std::string error;
        if (book.Load(GetOpeningBookPath(), error) != 1 || !book.GetDamage().empty())
            return ::testing::AssertionFailure() << "the shipped opening book " << GetOpeningBookPath().string()
                                                 << " was not read whole: " << error << book.GetDamage();
        game->SetBook(&book);
        return ::testing::AssertionSuccess();
    }

    // Makes a move as the document commits it: the game's move, then the sides swapped.
    bool Commit(MoveCode move, int origin = ORIGIN_USER) {
        if (!game->MakeMove(move, origin)) return false;
        std::swap(game->sideToMove, game->otherSide);
        return true;
    }
    void TakeBack() {
        if (game->UndoMove()) std::swap(game->sideToMove, game->otherSide);
    }
    // Replaces the board with a set-up position, the side to move given, no history.
    void SetUpBoard(const std::array<std::string_view, 10> &rows, int side = SIDE_RED) {
        game->sideToMove = side;
        game->otherSide = OtherSide(side);
        game->currentEntry = 0;
        game->lastEntry = 0;
        ASSERT_TRUE(game->SetupFromBoard(detail::BoardFromRows(rows)));
    }
};
