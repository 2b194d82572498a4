// The game object's game text: what it writes, and that it reads back into a game with the same moves,
// remarks, comments, header, clocks and start position.
#include "GameTestSupport.h"

#include "GameFileSupport.h"

#include "game/GameFile.h"
#include "game/GameText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>

namespace {

// PlayRandom plays random legal moves from the current position, so it continues any game or
// set-up start a test has made.
struct GameTextFixture : GameFixtureBase, ::testing::Test {
    // Random legal moves, with remarks and comments on some plies.
    void PlayRandom(std::mt19937 &random, int plies) {
        for (int i = 0; i < plies; ++i) {
            // The legal list lies between listBounds[1] and the returned end; an empty list, such
            // as in a position with no legal move, ends the loop early.
            const int end = game->GenerateLegalMoves(game->sideToMove, 1, 0);
            const int begin = game->listBounds[1];
            if (end <= begin) break;
            const MoveCode move = game->moveList[begin + random() % (end - begin)] & MOVE_MASK;
            // The ply index is taken before Commit advances currentEntry, so the remark and
            // comment land on the move just made.
            const int ply = game->currentEntry;
            ASSERT_TRUE(Commit(move));
            // About one ply in three draws a remark from 0 to 7, which may still be 0, and about
            // one in five gets a comment naming its ply.
            game->plyRecords[ply].remark = random() % 3 == 0 ? static_cast<int>(random() % 8) : 0;
            game->plyRecords[ply].comment = random() % 5 == 0 ? "note " + std::to_string(ply) : "";
        }
    }
};

// Checks that `loaded` holds the same game as `saved`.
void ExpectSameLoadedGame(const CGame &saved, const CGame &loaded, const std::string &what) {
    // Comparing up to lastEntry includes the redo tail. The move check is an ASSERT because
    // records on a misaligned ply would be meaningless.
    ASSERT_EQ(loaded.lastEntry, saved.lastEntry) << what;
    for (int i = 0; i < saved.lastEntry; ++i) {
        ASSERT_EQ(loaded.history[i].move, saved.history[i].move) << what << " ply " << i;
        EXPECT_EQ(loaded.plyRecords[i].remark, saved.plyRecords[i].remark) << what << " ply " << i;
        EXPECT_EQ(loaded.plyRecords[i].comment, saved.plyRecords[i].comment) << what << " ply " << i;
    }
    EXPECT_EQ(loaded.header.name, saved.header.name) << what;
    // The TIME line holds the clocks' times used (whole minutes in the text).
    const auto minutes = [&saved](int index) { return saved.Clock().SideSeconds(index) / 60 * 60; };
    EXPECT_EQ(loaded.header.clockTime, (std::array<int, 2>{minutes(0), minutes(1)})) << what;
    EXPECT_EQ(loaded.header.event, saved.header.event) << what;
}

} // namespace

TEST_F(GameTextFixture, EveryKindAndSystemReadsBack) {
    std::mt19937 random(2105);
    for (int round = 0; round < 6; ++round) {
        game->NewGame();
        // Even rounds start from the standard position. Odd rounds first play 12 plies and then
        // turn that board into a set-up start, so their text must carry a SETUP block.
        PlayRandom(random, round % 2 ? 12 : 0);
        // A set-up start (black to move in odd rounds): the moves so far become the start position.
        if (round % 2) {
            const Board start = game->board;
            const int side = game->sideToMove;
            // The history is cleared before SetupFromBoard so the set-up start has no moves behind
            // it.
            game->currentEntry = game->lastEntry = 0;
            game->sideToMove = side;
            game->otherSide = OtherSide(side);
            ASSERT_TRUE(game->SetupFromBoard(start));
        }
        PlayRandom(random, 60);
        game->header.name = {"Black " + std::to_string(round), "Red"};
        game->header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
        game->header.event = "Writer Cup";
        game->Clock().SetSide(0, 600);
        game->Clock().SetSide(1, 7260 * 2);
        for (int kind = 0; kind < 4; ++kind) {
            for (int system = 0; system <= 5; ++system) {
                options.engine.notation.kind = kind;
                options.engine.notation.system = system;
                // The setup symbols vary apart from the move symbols, so a reader that mixed the
                // two systems would fail on some combination.
                options.engine.notation.setupSystem = (system + 2) % 5;
                ApplyOptions(); // the loading game below has options of its own
                const std::string text = game->GetGameText();
                // rfind with position 0 only matches at the start, so this checks that the text
                // begins with its FORMAT line.
                ASSERT_EQ(text.rfind(std::string("FORMAT\t") + NotationKindName(kind) + "\n", 0), 0u);
                EXPECT_EQ(text.find("SETUP{") != std::string::npos, round % 2 == 1);

                // The reading game is a fresh fixture with the default options, so reading must
                // not depend on the writer's notation options.
                GameFixtureBase other;
                std::string error;
                ASSERT_EQ(other.game->LoadGameText(text, 0, error), 1) << error << "\n" << text;
                // questions counts calls to ContinueAfterParseErrors, so 0 means the reader met no
                // parse error.
                EXPECT_EQ(other.ui.questions, 0) << "no parse errors\n" << text;
                ExpectSameLoadedGame(*game, *other.game,
                                     "kind " + std::to_string(kind) + " system " + std::to_string(system) + " round " +
                                         std::to_string(round));
                // The test stops at the first failing combination rather than repeating the same
                // fault for the 24 kinds and systems still ahead.
                if (HasFailure()) return;
            }
        }
    }
}

// A set-up game whose header holds the format's own words ("SETUP{", "START{", "}END"), tabs, line breaks and
// the like is saved and read back whole, in every kind and system: start position, moves, remarks, comments
// and header.
TEST_F(GameTextFixture, HeaderTextsWithTheFormatsWordsReadBack) {
    std::mt19937 random(30);
    const std::vector<std::string> titles = {"SETUP{", "START{", "}END", "setup{ ra9 }", "a\tb\nc", "{;}"};
    for (int round = 0; round < 12; ++round) {
        game->NewGame();
        PlayRandom(random, 10 + round);
        const Board start = game->board;
        const int side = game->sideToMove;
        game->currentEntry = game->lastEntry = 0;
        ASSERT_TRUE(game->SetupFromBoard(start));
        game->sideToMove = side;
        game->otherSide = OtherSide(side);
        PlayRandom(random, 20);
        game->header = gamefile_test::RandomHeader(random);
        // The first six rounds give the title a text made of the format's own words or control
        // characters; later rounds keep the random header's title.
        if (round < static_cast<int>(titles.size())) game->header.gameTitle = titles[round];
        // The TIME line holds the clocks' times: here those of the header, as after loading the game.
        for (int index = 0; index < 2; ++index)
            game->header.clockTime[index] = std::max(game->header.clockTime[index], 0);
        // The clocks are set to twice the header's numbers, the same relation the loaded game's
        // clocks show.
        game->Clock().Set(static_cast<uint32_t>(game->header.clockTime[0]) * 2,
                          static_cast<uint32_t>(game->header.clockTime[1]) * 2);
        for (int ply = 0; ply < game->lastEntry; ++ply)
            if (random() % 3 == 0) game->plyRecords[ply].comment = gamefile_test::RandomFieldText(random);
        for (int kind = 0; kind < 4; ++kind) {
            for (int system = 0; system <= 5; ++system) {
                options.engine.notation.kind = kind;
                options.engine.notation.system = system;
                // Here the setup system rotates with the round as well, giving more pairings of
                // move and setup symbols.
                options.engine.notation.setupSystem = (system + round) % 5;
                ApplyOptions();
                const std::string text = game->GetGameText();
                const std::string what = "kind " + std::to_string(kind) + " system " + std::to_string(system) +
                                         " round " + std::to_string(round) + "\n" + text;
                GameFixtureBase other;
                std::string error;
                ASSERT_EQ(other.game->LoadGameText(text, 0, error), 1) << error << "\n" << what;
                EXPECT_EQ(other.ui.questions, 0) << "no parse errors\n" << what;
                ExpectSameLoadedGame(*game, *other.game, what);
                gamefile_test::ExpectSameHeader(game->header, other.game->header, what);
                // The loaded game gets the writer's options before the comparison, because the
                // setup text follows the notation options in force.
                other.game->SetOptions(options);
                EXPECT_EQ(other.game->GetSetupText(), game->GetSetupText()) << what;
                EXPECT_EQ(other.game->sideToMove, game->sideToMove) << what;
                if (HasFailure()) return;
            }
        }
    }
}

TEST_F(GameTextFixture, TheUsersOwnSymbolsAreSavedInSystemZero) {
    options.engine.notation.system = 5;
    // System 5 with the user's own cannon symbol: the move list shows "Pao2", while the saved
    // moves use the system-0 text "C2.5" and no "Pao" anywhere.
    options.engine.notation.pieceSymbols[CANNON] = "Pao";
    ApplyOptions();
    game->NewGame();
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4))));
    game->RefreshMoveTexts();
    EXPECT_EQ(game->GetMoveText(0).substr(0, 4), "Pao2") << "the move list keeps the user's symbols";
    EXPECT_NE(game->GetMovesText().find("C2.5"), std::string::npos);
    EXPECT_EQ(game->GetMovesText().find("Pao"), std::string::npos);
}

// Saving, copying or printing the game writes the clocks' times used into the text and changes nothing of the
// game: its header keeps its own clock times (none for a new game, a loaded file's) and the clocks keep running
// from where they stood, also for a game that is over.
TEST_F(GameTextFixture, WritingTheGameLeavesItsHeaderAndClocksAlone) {
    struct Case {
        const char *what;
        std::array<int, 2> headerTimes;
        std::array<uint32_t, 2> ticks;
        bool over;
        const char *timeLine;
    };
    // Header times of -1 stand for a game with none of its own. Whole minutes are expected in the
    // TIME line: 17 and 9 give 0, 456 and 462 both give 3, and in the third case the clock set to
    // 1321 gives 11 while the one set to 2401 gives 20.
    const Case cases[] = {
        {"a new game in play", {-1, -1}, {17, 9}, false, "TIME    \t0\"; 0\"\n"},
        {"a game over, 1:12 and 1:09 left of 5 minutes", {-1, -1}, {456, 462}, true, "TIME    \t3\"; 3\"\n"},
        {"a loaded game played on", {1200, 600}, {2401, 1321}, false, "TIME    \t11\"; 20\"\n"},
    };
    for (const Case &c : cases) {
        game->NewGame();
        ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4))));
        ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 7), Sq(2, 6))));
        game->header.clockTime = c.headerTimes;
        game->Clock().Set(c.ticks[0], c.ticks[1]);
        // The total is set 3 above the sum of the sides so that a total rewritten from them would
        // show.
        game->Clock().SetTotal(c.ticks[0] + c.ticks[1] + 3);
        if (c.over) {
            // A result marker ends the game; writing the text must still leave the clocks where
            // they stand.
            ASSERT_TRUE(game->MakeMove(MOVE_BLUE_WINS, ORIGIN_USER));
        }
        const std::string headerBefore = game->header.GetText();
        const ClockReading clocksBefore = game->Clock().Read();

        const std::string text = game->GetGameText();
        std::ostringstream saved;
        // Serialize must write the same bytes GetGameText returns.
        ASSERT_TRUE(game->Serialize(saved));

        EXPECT_NE(text.find(c.timeLine), std::string::npos) << c.what << "\n" << text;
        EXPECT_EQ(saved.str(), text) << c.what;
        EXPECT_EQ(game->header.clockTime, c.headerTimes) << c.what;
        EXPECT_EQ(game->header.GetText(), headerBefore) << c.what;
        EXPECT_EQ(game->Clock().Read().side, clocksBefore.side) << c.what;
        EXPECT_EQ(game->Clock().Read().total, clocksBefore.total) << c.what;
    }
}

TEST_F(GameTextFixture, MoveSectionHoldsTheRedoTailAndStopsAtAResult) {
    game->NewGame();
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(7, 7), Sq(7, 4))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 7), Sq(2, 6))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(9, 7), Sq(7, 6))));
    TakeBack();
    TakeBack();
    // After two take-backs the moves text still holds all three plies, including the redo tail.
    EXPECT_EQ(game->GetMovesText(), "    1. C2.5   H8+7       2. H2+3   ");
    EXPECT_EQ(game->GetSetupText(), "") << "a game from the standard start";

    // Replaying black's move by a new commit at entry 1 cuts the tail. The draw marker then ends
    // the game, and the text stops before it.
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 7), Sq(2, 6))));
    ASSERT_TRUE(game->MakeMove(MOVE_DRAW, ORIGIN_USER));
    EXPECT_EQ(game->GetMovesText(), "    1. C2.5   H8+7   ");
}

TEST_F(GameTextFixture, SetupBlockOfAPositionWithBlackToMove) {
    // Only a black king on row 0 and a red rook and king on row 9, with black to move first.
    SetUpBoard({"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
                ".........", "R...K...."},
               SIDE_BLACK);
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(0, 3), Sq(1, 3))));
    ASSERT_TRUE(Commit(MakeMoveCode(Sq(9, 0), Sq(9, 3))));
    options.engine.notation.setupSystem = 0;
    ApplyOptions();
    // The setup text shows the start position, not the current one, with black to move at move 1.
    EXPECT_EQ(game->GetSetupText(), "SETUP{\n \tRa0; Ke0; kd9;  MOVE 1, BLACK }\n");
    // With black starting, black's ply fills the first slot of move 1 and red's the second.
    EXPECT_EQ(game->GetMovesText(), "    1. K4+1   R9.6   ") << "numbers follow the plies from the start";
    // Passing 2 prints move number 3, one more than the argument.
    const std::string diagram = game->GetBoardDiagram(game->board, game->sideToMove, 2);
    EXPECT_NE(diagram.find("NEXTMOVE-BLACK  MOVE# - 3"), std::string::npos);
}
