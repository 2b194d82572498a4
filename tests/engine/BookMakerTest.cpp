/*
 * Tests the opening-book builder. It parses coordinate moves into board squares and reads tagged
 * master-game text into MasterGame records, each with its own error. It builds a COpeningBook from
 * those games under the given options, reporting which games were skipped. Last, it checks that
 * the book built from the corpus with default options matches the shipped Opening.dat byte for
 * byte.
 */
#include "engine/BookMaker.h"

#include "engine/Position.h"
#include "platform/FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The expected squares fit (9 - rank) * 9 + file, with files a to i as 0 to 8. For example, h2 is
// 7 * 9 + 7 = 70, a0 is 81, and i9 is 8.
TEST(BookMaker, CoordinateMoves) {
    EXPECT_EQ(ParseCoordinateMove("h2e2"), MakeMoveCode(70, 67));
    EXPECT_EQ(ParseCoordinateMove("a0a1"), MakeMoveCode(81, 72));
    EXPECT_EQ(ParseCoordinateMove("i9i8"), MakeMoveCode(8, 17));
    // A length other than four, a file past i, a rank that is no digit, capital letters, or a
    // suffix such as + each give NO_MOVE.
    for (const char *bad : {"", "h2e", "h2e2+", "j2e2", "h2e:", "H2E2", "h-e2"})
        EXPECT_EQ(ParseCoordinateMove(bad), NO_MOVE) << bad;
}

// The text mixes CRLF and LF line ends. Move numbers such as "1." and "1..." and the result "1-0"
// are skipped, and a game's moves may run over several lines.
TEST(BookMaker, ReadsGamesAndNotesUnreadableText) {
    const std::vector<MasterGame> games = ReadMasterGames("[Event \"One\"]\r\n"
                                                          "[Red \"A\"]\n"
                                                          "[Black \"B\"]\n"
                                                          "\n"
                                                          "1. h2e2 h9g7 2. h0g2\n"
                                                          "i9h9 3. i0h0 \n"
                                                          "\n"
                                                          "[Event \"Two\"]\n"
                                                          "1. h2e2 h9g7 2. h0g2! i9h9\n"
                                                          "[Event \"Three\"]\n"
                                                          "[Red \"C\"]\n"
                                                          "1... b9c7 1-0\n");
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].event, "One");
    EXPECT_EQ(games[0].red, "A");
    EXPECT_EQ(games[0].black, "B");
    EXPECT_EQ(games[0].line, 1);
    EXPECT_EQ(games[0].moves, (std::vector<std::string>{"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"}));
    EXPECT_TRUE(games[0].error.empty());
    EXPECT_EQ(games[1].line, 8);
    // A move with an annotation mark is not read; the game is still returned, with an error naming
    // the token.
    EXPECT_NE(games[1].error.find("h0g2!"), std::string::npos) << games[1].error;
    EXPECT_EQ(games[2].red, "C");
    EXPECT_EQ(games[2].moves, std::vector<std::string>{"b9c7"});
}

TEST(BookMaker, TakesPositionsOfEnoughGamesWithinThePlies) {
    // Three games share 1. h2e2 h9g7; two of them go on with 2. h0g2. One game has an illegal move and one an
    // unreadable one: both are left out.
    const std::vector<MasterGame> games = ReadMasterGames("[Event \"1\"]\n1. h2e2 h9g7 2. h0g2 i9h9\n"
                                                          "[Event \"2\"]\n1. h2e2 h9g7 2. h0g2 b9c7\n"
                                                          "[Event \"3\"]\n1. h2e2 h9g7 2. b0c2\n"
                                                          "[Event \"4\"]\n1. h2e2 h9g7 2. h0h5\n"
                                                          "[Event \"5\"]\n1. h2e2 h9g7 2. zz\n");
    COpeningBook book;
    BookMakerReport report;
    // With these options, only positions reached by at least two used games within the first three
    // plies are kept. The position after h2e2 h9g7 b0c2 has one game and is dropped. The
    // fourth-ply position is dropped as well.
    MakeOpeningBook(games, BookMakerOptions{2, 3}, book, report);
    // All five games are counted as read. The skipped messages follow game order: first the
    // illegal move, then the unreadable one.
    EXPECT_EQ(report.gamesRead, 5);
    EXPECT_EQ(report.gamesUsed, 3);
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_NE(report.skipped[0].find("illegal move h0h5 at ply 3"), std::string::npos) << report.skipped[0];
    EXPECT_NE(report.skipped[1].find("zz"), std::string::npos) << report.skipped[1];

    auto position = std::make_unique<CPosition>();
    // Each call replays from the initial position, so the keys do not depend on each other.
    auto keyAfter = [&](std::vector<std::string> moves) {
        position->SetInitialPosition();
        for (const std::string &move : moves)
            EXPECT_TRUE(position->MakeMove(ParseCoordinateMove(move)));
        return position->positionKey;
    };
    // Find takes the 64-bit key split into low and high words, plus the side, and returns an entry
    // index or -1.
    auto find = [&](PositionKey key, int side) {
        return book.Find(static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), side);
    };
    const PositionKey afterCannon = keyAfter({"h2e2"});
    const PositionKey afterKnight = keyAfter({"h2e2", "h9g7"});
    const PositionKey afterSecond = keyAfter({"h2e2", "h9g7", "h0g2"});
    const PositionKey pastPlies = keyAfter({"h2e2", "h9g7", "h0g2", "i9h9"});
    const PositionKey oneGame = keyAfter({"h2e2", "h9g7", "b0c2"});

    // An entry is stored for the side that made the move into the position, so the position after
    // red's first move is found only under SIDE_RED.
    ASSERT_GE(find(afterCannon, SIDE_RED), 0);
    EXPECT_EQ(find(afterCannon, SIDE_BLACK), -1);
    EXPECT_EQ(book.GetFlags(find(afterCannon, SIDE_RED)), BOOK_FOR_RED | 2 << BOOK_RED_WEIGHT_SHIFT);
    ASSERT_GE(find(afterKnight, SIDE_BLACK), 0);
    EXPECT_EQ(book.GetFlags(find(afterKnight, SIDE_BLACK)), BOOK_FOR_BLACK | 2 << BOOK_BLACK_WEIGHT_SHIFT);
    ASSERT_GE(find(afterSecond, SIDE_RED), 0);
    EXPECT_EQ(book.GetFlags(find(afterSecond, SIDE_RED)), BOOK_FOR_RED | 2 << BOOK_RED_WEIGHT_SHIFT);
    EXPECT_EQ(find(pastPlies, SIDE_BLACK), -1);
    EXPECT_EQ(find(oneGame, SIDE_RED), -1);
    EXPECT_EQ(report.positions, 3);
    // Three entries, one for each position that passed the filter.
    EXPECT_EQ(book.GetCount(), 3);
}

// Because the check is byte for byte, any change to the builder or to its default options must
// come with a rebuilt resources/data/Opening.dat.
TEST(BookMaker, ShippedBookIsMadeFromTheCorpus) {
    const std::filesystem::path corpus = std::filesystem::path(KES_CORPUS_DIR) / "master-games.pgn";
    ASSERT_TRUE(std::filesystem::exists(corpus)) << "the master-games corpus is not at " << corpus.string();
    std::vector<MasterGame> games;
    std::string error;
    ASSERT_TRUE(ReadMasterGamesFile(corpus, games, error)) << error;
    COpeningBook book;
    BookMakerReport report;
    MakeOpeningBook(games, BookMakerOptions{}, book, report);
    // gtest builds the message only on failure, so front() is only called when the list is not
    // empty.
    EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();

    std::vector<uint8_t> shipped;
    ASSERT_TRUE(
        kes::ReadFileBytes(std::filesystem::path(KES_SOURCE_DIR) / "resources/data/Opening.dat", shipped, error))
        << error;
    // Write serializes the whole book into the same bytes as the file.
    EXPECT_TRUE(book.Write() == shipped) << "resources/data/Opening.dat differs from what make_book makes now";
}

} // namespace
