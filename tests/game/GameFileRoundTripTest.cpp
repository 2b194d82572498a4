// Writing a game as text in every notation kind and symbol system and reading it back gives the same game.
#include "GameFileSupport.h"

#include "engine/BookMaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace gamefile_test;

namespace {

CGameHeader SampleHeader() {
    CGameHeader header;
    header.name = {"Lu Qin", "Hu Ronghua"};
    header.rating = {2510, 2600};
    header.title = {6, 7};
    header.club = {"Guangdong", "Shanghai"};
    header.date = PackDate(1999, 12, 25);
    header.result = 4;
    header.place = "Beijing";
    header.event = "National Final";
    header.eventNumber = 1999;
    header.round = "7";
    header.author = "Annotator";
    header.comment = "A sharp game";
    header.clockTime = {7260, 2400};
    header.gameTitle = "Final, game 2";
    header.sponsor = "Bank of Xiangqi";
    header.section = 3;
    header.stage = 2;
    header.board = 5;
    return header;
}

void ExpectSameHeader(const CGameHeader &expected, const CGameHeader &actual) {
    EXPECT_EQ(expected.name, actual.name);
    EXPECT_EQ(expected.rating, actual.rating);
    EXPECT_EQ(expected.title, actual.title);
    EXPECT_EQ(expected.club, actual.club);
    EXPECT_EQ(expected.date, actual.date);
    EXPECT_EQ(expected.result, actual.result);
    EXPECT_EQ(expected.place, actual.place);
    EXPECT_EQ(expected.event, actual.event);
    EXPECT_EQ(expected.eventNumber, actual.eventNumber);
    EXPECT_EQ(expected.round, actual.round);
    EXPECT_EQ(expected.author, actual.author);
    EXPECT_EQ(expected.comment, actual.comment);
    EXPECT_EQ(expected.clockTime, actual.clockTime);
    EXPECT_EQ(expected.gameTitle, actual.gameTitle);
    EXPECT_EQ(expected.sponsor, actual.sponsor);
    EXPECT_EQ(expected.section, actual.section);
    EXPECT_EQ(expected.stage, actual.stage);
    EXPECT_EQ(expected.board, actual.board);
}

// The standard notation cannot name a pawn by its position marker when two files each hold two or more of
// the mover's pawns: the reader then takes one fixed file. Such games are left out of the standard round trip.
bool HasAmbiguousPawnMarker(const PlayedGame &game) {
    auto position = StartPosition(game.start, game.startSide);
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        if (PieceTypeOf(game.pieces[i]) == PAWN && (game.flags[i] & 7) != 0) {
            int crowdedFiles = 0;
            for (int column = 0; column < 9; ++column) {
                int count = 0;
                for (int row = 0; row < 10; ++row) {
                    const PieceCode cell = position->board[row * 9 + column];
                    count +=
                        cell != EMPTY && PieceTypeOf(cell) == PAWN && PieceSideOf(cell) == PieceSideOf(game.pieces[i]);
                }
                crowdedFiles += count >= 2;
            }
            if (crowdedFiles >= 2) return true;
        }
        position->MakeMove(game.moves[i]);
        std::swap(position->sideToMove, position->otherSide);
    }
    return false;
}

// Reads the text and checks it against the game; `what` names the case in failure messages.
void ExpectReadsBack(const PlayedGame &game, const CGameHeader &header, const std::string &text,
                     const std::string &what) {
    CGameFile file;
    ASSERT_EQ(file.ParseText(text, 0, false), 1) << what;
    EXPECT_EQ(file.errorCount, 0) << what << "\n" << text;
    ASSERT_EQ(file.moveCount, static_cast<int>(game.moves.size())) << what << "\n" << text;
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        ASSERT_EQ(file.moves[i] & MOVE_MASK, game.moves[i]) << what << " ply " << i << "\n" << text;
        EXPECT_EQ(file.remarks[i], game.remarks[i]) << what << " ply " << i;
        const std::string comment = i < file.comments.size() ? file.comments[i] : "";
        EXPECT_EQ(comment, ReadBackComment(game.comments[i])) << what << " ply " << i;
    }
    EXPECT_EQ(PlainBoard(file.board), game.start) << what;
    EXPECT_EQ(file.startSide, game.startSide) << what;
    ExpectSameHeader(header, file.header);
}

const char *KIND_NAMES[] = {"standard", "short algebraic", "long algebraic", "ICCS"};

} // namespace

TEST(GameFileRoundTrip, RandomGamesInEveryKindAndSystem) {
    std::mt19937 random(20261214);
    const CGameHeader header = SampleHeader();
    int checked = 0;
    for (int round = 0; round < 60; ++round) {
        const int opening = round % 3 == 0 ? 0 : static_cast<int>(random() % 40);
        const PlayedGame game = RandomGame(random, opening, 20 + static_cast<int>(random() % 120));
        const bool ambiguous = HasAmbiguousPawnMarker(game);
        for (int kind = 0; kind < 4; ++kind) {
            if (kind == 0 && ambiguous) continue;
            for (int system = 0; system < SYMBOL_SYSTEM_COUNT; ++system) {
                const int setupSystem = (system + round) % SYMBOL_SYSTEM_COUNT;
                const std::string text = GameText(game, header, kind, system, setupSystem);
                ExpectReadsBack(game, header, text,
                                std::string(KIND_NAMES[kind]) + ", system " + std::to_string(system) +
                                    ", setup system " + std::to_string(setupSystem) + ", round " +
                                    std::to_string(round));
                ++checked;
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(checked, 900);
}

TEST(GameFileRoundTrip, WxfTextOfAGameFileReadsBack) {
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        const PlayedGame game = RandomGame(random, round % 2 == 0 ? 0 : 15, 80);
        if (HasAmbiguousPawnMarker(game)) continue;
        CGameFile source;
        source.header = SampleHeader();
        source.board = game.start;
        source.startSide = game.startSide;
        source.moveCount = static_cast<int>(game.moves.size());
        for (std::size_t i = 0; i < game.moves.size(); ++i)
            source.moves[i] = game.moves[i];
        source.remarkList = game.remarks;
        source.comments = game.comments;
        const std::string text = source.GetWxfText();
        ExpectReadsBack(game, source.header, text, "WXF text, round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

TEST(GameFileRoundTrip, MasterGamesInEveryKindAndSystem) {
    const std::filesystem::path corpus = std::filesystem::path(KES_CORPUS_DIR) / "master-games.pgn";
    ASSERT_TRUE(std::filesystem::exists(corpus)) << "the master-games corpus is not at " << corpus;
    std::vector<MasterGame> games;
    std::string error;
    ASSERT_TRUE(ReadMasterGamesFile(corpus, games, error)) << error;
    int checked = 0;
    std::mt19937 random(1391);
    for (const MasterGame &master : games) {
        if (!master.error.empty()) continue;
        PlayedGame game;
        CopyInitialBoard(game.start);
        game.start = PlainBoard(game.start);
        auto position = StartPosition(game.start, SIDE_RED);
        bool playable = true;
        for (const std::string &text : master.moves) {
            const MoveCode move = ParseCoordinateMove(text);
            const auto legal = LegalMoves(*position);
            if (move == NO_MOVE || std::find(legal.begin(), legal.end(), move) == legal.end()) {
                playable = false;
                break;
            }
            PlayMove(*position, game, move);
            game.remarks.push_back(random() % 10 == 0 ? 1 + static_cast<int>(random() % 7) : 0);
            game.comments.push_back(random() % 20 == 0 ? "master comment" : "");
        }
        if (!playable || game.moves.empty()) continue;
        CGameHeader header = SampleHeader();
        // Header values read back without blanks at their ends.
        const auto trim = [](std::string text) {
            text.erase(0, text.find_first_not_of(" \t"));
            text.erase(text.find_last_not_of(" \t") + 1);
            return text;
        };
        header.name = {trim(master.black), trim(master.red)};
        header.event = trim(master.event);
        // Every kind in every system, without exception.
        for (int kind = 0; kind < 4; ++kind) {
            for (int system = 0; system < SYMBOL_SYSTEM_COUNT; ++system) {
                ExpectReadsBack(game, header, GameText(game, header, kind, system, system),
                                std::string(KIND_NAMES[kind]) + ", system " + std::to_string(system) +
                                    ", game at line " + std::to_string(master.line));
                if (HasFailure()) return;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}
