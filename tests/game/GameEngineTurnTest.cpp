/*
 * Tests how the game handles engine turns: tournament clock limits, when pondering is allowed, the
 * engine's use of the opening book handed to the game, and the opening status line. Every case
 * changes the fixture's options or game state and then asks the game. Option changes take effect
 * only after ApplyOptions. The book tests first call HandShippedBook and fail at once if it gives
 * no book.
 */
#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "engine/OpeningBook.h"
#include "engine/OpeningNames.h"
#include "game/Game.h"
#include "engine/Notation.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class GameEngineTurnTest : public ::testing::Test, public GameFixtureBase {
protected:
    // A book move of the side to move, or NO_MOVE.
    MoveCode FirstBookMove() {
        // Book moves go into moveList between listBounds[1] and listBounds[2]. MOVE_MASK strips
        // the extra bits of the first entry, and an empty range gives NO_MOVE.
        game->GenerateBookMoves(game->sideToMove, 1, 1);
        return game->listBounds[2] > game->listBounds[1] ? game->moveList[game->listBounds[1]] & MOVE_MASK : NO_MOVE;
    }
};

} // namespace

// Clock ticks are half-seconds and remaining is in seconds. Bullet at 598 ticks leaves (600 - 598)
// / 2 = 1. Standard allows 2 hours for 40 moves, 3 hours at 80 entries ((21600 - 14400) / 2 = 3600
// left) and 3.5 hours at 120 entries. Reaching the limit exactly already counts as over.
TEST_F(GameEngineTurnTest, TournamentTimeLimits) {
    const struct {
        const char *name;
        int limits;     // "LimM"
        int plies;      // history entries made
        uint32_t ticks; // the side's clock
        int remaining;
        bool over;
    } cases[] = {
        {"not a tournament", 5, 0, 100000, 0, false},
        {"bullet with a second left", 8 | 16 | 1, 10, 598, 1, false},
        {"bullet at five minutes", 8 | 16 | 1, 10, 600, 0, true},
        {"bullet past its time", 8 | 16 | 1, 10, 700, 0, true},
        {"blitz", 8 | 32 | 1, 10, 1000, 400, false},
        {"blitz at fifteen minutes", 8 | 32 | 1, 10, 1801, 0, true},
        {"standard at 39 moves", 8 | 64 | 1, 79, 14000, 200, false},
        {"standard at 39 moves, two hours used", 8 | 64 | 1, 79, 14400, 0, true},
        {"standard at 40 moves", 8 | 64 | 1, 80, 14400, 3600, false},
        {"standard at 59 moves", 8 | 64 | 1, 119, 21000, 300, false},
        {"standard at 60 moves", 8 | 64 | 1, 120, 21000, 2100, false},
        {"standard at 60 moves, three and a half hours used", 8 | 64 | 1, 120, 25200, 0, true},
        {"the fourth kind has no limit", 8 | 128 | 1, 10, 0, 0, false},
        {"the fourth kind reports the time used", 8 | 128 | 1, 10, 50000, 25000, false},
        {"a tournament without a kind has no limit", 8 | 1, 10, 50000, 25000, false},
    };
    for (const auto &c : cases) {
        options.engine.levelMode = c.limits;
        ApplyOptions();
        // Setting currentEntry fakes the number of plies made without playing them; it is set back
        // to 0 once the loop ends.
        game->currentEntry = c.plies;
        game->Clock().SetSide(1, c.ticks);
        int remaining = -1;
        EXPECT_EQ(game->IsTimeOver(1, remaining), c.over) << c.name;
        EXPECT_EQ(remaining, c.remaining) << c.name;
    }
    game->currentEntry = 0;
}

// Each case breaks one condition and must stop pondering. Then everything is restored, and
// pondering must be allowed again before the next case, so no case depends on the one before it.
TEST_F(GameEngineTurnTest, PonderingNeedsAHumanToMoveOutOfTheBookAndEnoughDepth) {
    options.engine.useBook = 0;
    options.ponder = 1;
    options.engine.levelMode = 5;
    ApplyOptions();
    game->header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    EXPECT_FALSE(game->CanPonder()) << "before the first move";
    // Pondering is refused before any move, so two plies are made first; the book is off so these
    // plies do not count as book play.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(6, 0), Sq(5, 0))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(3, 0), Sq(4, 0))));
    EXPECT_TRUE(game->CanPonder());

    const struct {
        const char *name;
        void (*change)(GameOptions &, CGame &);
    } cases[] = {
        {"pondering off", [](GameOptions &o, CGame &) { o.ponder = 0; }},
        {"depth limit 5", [](GameOptions &o, CGame &) { o.engine.levelMode = 6, o.engine.depthLimit = 5; }},
        {"game over", [](GameOptions &, CGame &g) { g.gameState = GAME_OVER; }},
        {"game stopped", [](GameOptions &, CGame &g) { g.gameState = GAME_STOPPED; }},
        {"engine off", [](GameOptions &, CGame &g) { g.engineOff = 1; }},
        {"two humans",
         [](GameOptions &, CGame &g) {
             g.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
         }},
        {"the engine to move",
         [](GameOptions &, CGame &g) {
             g.header.kind = {PLAYER_HUMAN, PLAYER_ENGINE};
         }},
    };
    for (const auto &c : cases) {
        // A case may change the options, the game or both, and ApplyOptions passes option changes
        // on to the game.
        c.change(options, *game);
        ApplyOptions();
        EXPECT_FALSE(game->CanPonder()) << c.name;
        options.ponder = 1;
        options.engine.levelMode = 5;
        ApplyOptions();
        game->gameState = GAME_IN_PLAY;
        game->engineOff = 0;
        game->header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
        ASSERT_TRUE(game->CanPonder()) << "restored after " << c.name;
    }
    options.engine.levelMode = 6;
    options.engine.depthLimit = 6;
    ApplyOptions();
    EXPECT_TRUE(game->CanPonder()) << "a depth limit of 6 allows pondering";
}

TEST_F(GameEngineTurnTest, NoPonderingInTheBook) {
    ASSERT_TRUE(HandShippedBook());
    options.ponder = 1;
    ApplyOptions();
    game->header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    // Both sides play book moves, so the game stays inside the book where pondering is refused.
    // Switching the book off makes IsInBook false and allows pondering again.
    const MoveCode red = FirstBookMove();
    ASSERT_NE(red, NO_MOVE);
    ASSERT_TRUE(Commit(red));
    const MoveCode black = FirstBookMove();
    ASSERT_NE(black, NO_MOVE);
    ASSERT_TRUE(Commit(black));
    ASSERT_TRUE(game->IsInBook());
    EXPECT_FALSE(game->CanPonder());
    options.engine.useBook = 0;
    ApplyOptions();
    EXPECT_FALSE(game->IsInBook());
    EXPECT_TRUE(game->CanPonder());
}

TEST_F(GameEngineTurnTest, TheEnginePlaysFromTheBookHandedToTheGame) {
    ASSERT_TRUE(HandShippedBook());
    // A depth limit of 1 keeps the fallback search short.
    options.engine.levelMode = 6;
    options.engine.depthLimit = 1;
    ApplyOptions();
    game->header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    game->GenerateBookMoves(game->sideToMove, 1, 1);
    std::set<MoveCode> bookMoves;
    for (int index = game->listBounds[1]; index < game->listBounds[2]; ++index)
        bookMoves.insert(game->moveList[index] & MOVE_MASK);
    ASSERT_FALSE(bookMoves.empty());
    EXPECT_EQ(game->RunEngineSearch(SEARCH_MOVE, NO_MOVE), THINK_BOOK);
    EXPECT_TRUE(bookMoves.count(game->chosenMove)) << game->chosenMove;

    // After SetBook(nullptr) the engine must search, and book generation gives an empty range.
    game->SetBook(nullptr);
    EXPECT_EQ(game->RunEngineSearch(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED) << "no book: the engine searches";
    game->GenerateBookMoves(game->sideToMove, 1, 1);
    EXPECT_EQ(game->listBounds[2], game->listBounds[1]) << "no book: no book moves";
}

TEST_F(GameEngineTurnTest, OpeningStatusNamesTheLastNamedPositionAndListsTheBookMoves) {
    ASSERT_TRUE(HandShippedBook());
    std::string text;
    ASSERT_TRUE(game->GetOpeningStatusText(text));
    EXPECT_EQ(text.rfind("Next moves in Opening book: ", 0), 0u) << "the initial position has no name: " << text;

    // Follow book moves until a position without a name follows a named one.
    const char *lastName = nullptr;
    bool found = false;
    // Follows the first book move for up to 12 plies, stopping at an unnamed position inside the
    // book that comes after a named one. Here the status must name the last named opening.
    for (int ply = 0; ply < 12 && !found; ++ply) {
        const MoveCode next = FirstBookMove();
        if (next == NO_MOVE) break;
        ASSERT_TRUE(Commit(next));
        const char *name = GetOpeningName(game->positionKey);
        if (!name && lastName && game->IsInBook()) found = true;
        if (name) lastName = name;
    }
    ASSERT_TRUE(found) << "the shipped book has no unnamed position after a named one on its first line";
    ASSERT_TRUE(game->GetOpeningStatusText(text));
    const std::string head = std::string("Current Opening: ") + lastName + "; Nex moves: ";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    // The book moves in generation order, each followed by "; ".
    std::string moves;
    game->GenerateBookMoves(game->sideToMove, 1, 1);
    for (int index = game->listBounds[1]; index < game->listBounds[2]; ++index) {
        const MoveCode move = game->moveList[index] & MOVE_MASK;
        moves += FormatMove(options.engine.notation, game->board[MoveFrom(move)], move, 0) + "; ";
    }
    EXPECT_EQ(text.substr(head.size()), moves);

    // UpdateOpeningStatus shows the same text that GetOpeningStatusText builds.
    game->UpdateOpeningStatus();
    EXPECT_EQ(ui.statusTexts.back(), text);
    // Another notation: the book moves in the status line follow with the move texts.
    options.engine.notation.kind = NOTATION_ICCS;
    ApplyOptions();
    // After the notation changes, RefreshMoveTexts alone updates the shown status, which now lists
    // the book moves in the new notation.
    game->RefreshMoveTexts();
    std::string iccs;
    ASSERT_TRUE(game->GetOpeningStatusText(iccs));
    ASSERT_NE(iccs, text);
    EXPECT_EQ(ui.statusTexts.back(), iccs);
    // A tournament level hides the book. The first update replaces the old opening text with
    // "Ready", and a second update shows nothing new.
    options.engine.levelMode = 8 | 16 | 1;
    ApplyOptions();
    ui.statusTexts.clear();
    game->UpdateOpeningStatus();
    // Nothing of the book in tournament games: the opening text shown before goes, once.
    EXPECT_EQ(ui.statusTexts, std::vector<std::string>{"Ready"});
    game->UpdateOpeningStatus();
    EXPECT_EQ(ui.statusTexts.size(), 1u);
}
