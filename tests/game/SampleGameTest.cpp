// The sample game that "Try" opens: made from the corpus, shipped as made, and read back as that game.
#include "game/SampleGame.h"

#include "game/Game.h"
#include "platform/FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Path of the sample file that ships with the program, built from the source directory and the
// shared file name, so both tests read the very bytes that are shipped.
const fs::path SHIPPED_SAMPLE = fs::path(KES_SOURCE_DIR) / "resources/data" / SAMPLE_GAME_FILE_NAME;

// Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
// that return void. On failure it returns an empty MasterGame, so a caller's check for empty moves
// stops the test.
MasterGame CorpusSample() {
    const fs::path corpus = fs::path(KES_CORPUS_DIR) / "master-games.pgn";
    std::vector<MasterGame> games;
    std::string error;
    EXPECT_TRUE(ReadMasterGamesFile(corpus, games, error)) << error;
    EXPECT_GT(games.size(), static_cast<size_t>(SAMPLE_GAME_CORPUS_INDEX));
    // This bounds check is still needed after EXPECT_GT, since a failed EXPECT does not stop the
    // function and the index could otherwise run past the end.
    return games.size() > static_cast<size_t>(SAMPLE_GAME_CORPUS_INDEX) ? games[SAMPLE_GAME_CORPUS_INDEX]
                                                                        : MasterGame{};
}

TEST(SampleGame, ShippedFileIsMadeFromTheCorpus) {
    const MasterGame game = CorpusSample();
    ASSERT_FALSE(game.moves.empty());
    std::string text;
    std::string error;
    ASSERT_TRUE(MakeSampleGameText(game, text, error)) << error;
    std::vector<uint8_t> shipped;
    ASSERT_TRUE(kes::ReadFileBytes(SHIPPED_SAMPLE, shipped, error)) << error;
    // The shipped bytes must match exactly, so any change to what MakeSampleGameText writes means
    // remaking the shipped file.
    EXPECT_EQ(std::string(shipped.begin(), shipped.end()), text)
        << SHIPPED_SAMPLE << " differs from what make_sample makes now";
}

TEST(SampleGame, ShippedFileOpensAsTheCorpusGame) {
    const MasterGame game = CorpusSample();
    auto file = std::make_unique<CGameFile>();
    const GameFileResult read = file->Load(SHIPPED_SAMPLE, 0, false);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(file->errorCount, 0);
    // Index 1 holds red's name and index 0 black's, as these two comparisons require.
    EXPECT_EQ(file->header.name[1], game.red);
    EXPECT_EQ(file->header.name[0], game.black);
    EXPECT_EQ(file->header.event, game.event);
    ASSERT_EQ(file->moveCount, static_cast<int>(game.moves.size()));
    // Each stored move is masked with MOVE_MASK first, so bits outside the move code do not affect
    // the comparison.
    for (int i = 0; i < file->moveCount; ++i)
        EXPECT_EQ(file->moves[i] & MOVE_MASK, ParseCoordinateMove(game.moves[i])) << "move " << i + 1;

    auto played = std::make_unique<CGame>();
    std::string error;
    EXPECT_EQ(played->LoadGameFile(*file, error), 1) << error;
    // Loading replays the whole game, which leaves the current entry on the last move.
    EXPECT_EQ(played->currentEntry, file->moveCount);
}

TEST(SampleGame, CorpusGamesThatCannotBeShippedAreRefused) {
    struct Case {
        const char *name;
        MasterGame game;
        const char *error;
    };
    MasterGame unreadable;
    unreadable.error = "bad move number";
    MasterGame noMove;
    noMove.moves = {"h2e2", "z9z9"};
    MasterGame illegal;
    illegal.moves = {"h2e2", "h2e2"}; // the cannon has left h2
    const Case cases[] = {
        {"text the corpus reader could not read", unreadable, "bad move number"},
        {"a move text that is no move", noMove, "\"z9z9\" is no move"},
        {"an illegal move", illegal, nullptr},
    };
    for (const Case &c : cases) {
        // The text starts as a sentinel, so the check below shows that a refused game leaves the
        // output untouched.
        std::string text = "untouched";
        std::string error;
        EXPECT_FALSE(MakeSampleGameText(c.game, text, error)) << c.name;
        EXPECT_EQ(text, "untouched") << c.name;
        if (c.error)
            EXPECT_EQ(error, c.error) << c.name;
        else
            EXPECT_FALSE(error.empty()) << c.name;
    }
}

} // namespace
