// Writing a game as text in every notation kind and symbol system and reading it back gives the same game.
#include "GameFileSupport.h"

#include "engine/BookMaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace gamefile_test {

namespace {

// Fills every header field with a non-default value so that a round trip checks each one; names,
// ratings, titles, clubs and clocks are pairs indexed by side, like the reader's.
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

// Reads the text and checks it against the game; `what` names the case in failure messages.
void ExpectReadsBack(const PlayedGame &game, const CGameHeader &header, const std::string &text,
                     const std::string &what) {
    // An ASSERT failure here leaves only this helper, so each caller checks HasFailure after the
    // call and stops its loops.
    CGameFile file;
    ASSERT_EQ(file.ParseText(text, 0, false), 1) << what;
    EXPECT_EQ(file.errorCount, 0) << what << "\n" << text;
    ASSERT_EQ(file.moveCount, static_cast<int>(game.moves.size())) << what << "\n" << text;
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        ASSERT_EQ(file.moves[i] & MOVE_MASK, game.moves[i]) << what << " ply " << i << "\n" << text;
        EXPECT_EQ(file.remarks[i], game.remarks[i]) << what << " ply " << i;
        // The reader's comments vector may be shorter than the moves, so a missing entry counts as
        // an empty comment.
        const std::string comment = i < file.comments.size() ? file.comments[i] : "";
        EXPECT_EQ(comment, game.comments[i]) << what << " ply " << i;
    }
    // The start is compared as a plain board, and the side to move and every header field must
    // come back too.
    EXPECT_EQ(PlainBoard(file.board), game.start) << what;
    EXPECT_EQ(file.startSide, game.startSide) << what;
    ExpectSameHeader(header, file.header, what);
}

// Indexed by notation kind 0 to 3 and used only in failure messages.
const char *KIND_NAMES[] = {"standard", "short algebraic", "long algebraic", "ICCS"};

} // namespace

TEST(GameFileRoundTrip, RandomGamesInEveryKindAndSystem) {
    // A fixed seed makes every run test the same games.
    std::mt19937 random(20261214);
    const CGameHeader header = SampleHeader();
    int checked = 0;
    for (int round = 0; round < 60; ++round) {
        // Every third round passes 0 as the second argument, the others 0 to 39; each game asks
        // for 20 to 139 moves.
        const int opening = round % 3 == 0 ? 0 : static_cast<int>(random() % 40);
        const PlayedGame game = RandomGame(random, opening, 20 + static_cast<int>(random() % 120));
        for (int kind = 0; kind < 4; ++kind) {
            for (int system = 0; system < SYMBOL_SYSTEM_COUNT; ++system) {
                // Rotating the setup system with the round writes the start position in a system
                // other than the moves' in most cases: round 1 with system 0 gives setup system 1
                // whenever there are at least two systems.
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
    // Each round checks 4 × SYMBOL_SYSTEM_COUNT texts, so 60 rounds pass 900 only with at least
    // four systems: 60 × 4 × 4 = 960, while three systems give 720.
    EXPECT_GT(checked, 900);
}

TEST(GameFileRoundTrip, WxfTextOfAGameFileReadsBack) {
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        const PlayedGame game = RandomGame(random, round % 2 == 0 ? 0 : 15, 80);
        CGameFile source;
        source.header = SampleHeader();
        // The CGameFile is filled by hand, not read, so GetWxfText writes from fields set
        // directly: board, side to move, moves, remark list and comments.
        source.board = game.start;
        source.startSide = game.startSide;
        source.moveCount = static_cast<int>(game.moves.size());
        for (std::size_t i = 0; i < game.moves.size(); ++i)
            source.moves[i] = game.moves[i];
        source.remarkList = game.remarks;
        source.comments = game.comments;
        // GetWxfText picks the notation itself, so this checks only that its output reads back,
        // whatever notation it chose.
        const std::string text = source.GetWxfText();
        ExpectReadsBack(game, source.header, text, "WXF text, round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

// The standard notation cannot name the front pawn of the second of two crowded files: the reader takes the
// other file. The WXF text of such a game is written in coordinates; any other stays in the standard notation.
TEST(GameFileRoundTrip, WxfTextOfAPawnTheStandardNotationCannotName) {
    CGameFile file;
    file.board = detail::BoardFromRows({".....k...", ".........", ".........", "..P...P..", "..P...P..", ".........",
                                        ".........", ".........", ".........", "...K....."});
    file.moveCount = 1;
    // The first move must keep the WXF format, the second is the pawn the standard notation cannot
    // name and must switch to ICCS, and each must read back as the same move.
    for (const auto &[move, kind] : {std::pair(MakeMoveCode(33, 24), "WXF"), std::pair(MakeMoveCode(29, 20), "ICCS")}) {
        file.moves[0] = move;
        const std::string text = file.GetWxfText();
        EXPECT_TRUE(text.starts_with(std::string("FORMAT\t") + kind + "\n")) << text;
        CGameFile back;
        ASSERT_EQ(back.ParseText(text, 0, false), 1);
        ASSERT_EQ(back.moveCount, 1) << text;
        EXPECT_EQ(back.moves[0] & MOVE_MASK, move) << text;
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
        // Games the corpus reader flagged with an error are skipped.
        if (!master.error.empty()) continue;
        PlayedGame game;
        CopyInitialBoard(game.start);
        // The standard start is turned into the plain form that ExpectReadsBack compares against
        // the reader's board.
        game.start = PlainBoard(game.start);
        auto position = StartPosition(game.start, SIDE_RED);
        bool playable = true;
        for (const std::string &text : master.moves) {
            const MoveCode move = ParseCoordinateMove(text);
            const auto legal = LegalMoves(*position);
            // A move that does not parse, or is not legal in the current position, drops the whole
            // game, since the rest of it could not be replayed.
            if (move == NO_MOVE || std::find(legal.begin(), legal.end(), move) == legal.end()) {
                playable = false;
                break;
            }
            PlayMove(*position, game, move);
            // About one ply in ten gets a remark from 1 to 7 and one in twenty the comment "master
            // comment"; every other ply gets 0 and an empty string, so both vectors stay as long
            // as the moves.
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
        // The black name goes first because index 0 is the black side and index 1 the red side.
        header.name = {trim(master.black), trim(master.red)};
        header.event = trim(master.event);
        // Every kind in every system, without exception.
        for (int kind = 0; kind < 4; ++kind) {
            for (int system = 0; system < SYMBOL_SYSTEM_COUNT; ++system) {
                // Here the setup block is written in the same system as the moves.
                ExpectReadsBack(game, header, GameText(game, header, kind, system, system),
                                std::string(KIND_NAMES[kind]) + ", system " + std::to_string(system) +
                                    ", game at line " + std::to_string(master.line));
                if (HasFailure()) return;
            }
        }
        ++checked;
    }
    // Passes only if more than 1000 corpus games are playable and have at least one move.
    EXPECT_GT(checked, 1000);
}

// Header fields, comments and remarks with the format's own words, tabs, line breaks, braces, semicolons and
// 8-bit bytes read back whole, in every kind and system, from the standard start and from a set-up position.
TEST(GameFileRoundTrip, RandomHeaderTextsInEveryKindAndSystem) {
    std::mt19937 random(3001);
    for (int round = 0; round < 40; ++round) {
        PlayedGame game =
            RandomGame(random, round % 2 ? 10 + static_cast<int>(random() % 40) : 0, static_cast<int>(random() % 30));
        for (std::string &comment : game.comments)
            if (random() % 3 == 0) comment = RandomFieldText(random);
        const CGameHeader header = RandomHeader(random);
        for (int kind = 0; kind < 4; ++kind) {
            for (int system = 0; system < SYMBOL_SYSTEM_COUNT; ++system) {
                const std::string text = GameText(game, header, kind, system, (system + round) % SYMBOL_SYSTEM_COUNT);
                ExpectReadsBack(game, header, text,
                                std::string(KIND_NAMES[kind]) + ", system " + std::to_string(system) + ", round " +
                                    std::to_string(round));
                if (HasFailure()) return;
            }
        }
    }
}

namespace {

// Every legal move of the position, as a one-move game from it in every kind and system, reads back as itself.
void ExpectEveryMoveReadsBack(const Board &board, int side, const std::string &what) {
    // The legal moves are listed from one position, but each move is played on a fresh one, since
    // PlayMove changes the position it is given.
    const Board start = PlainBoard(board);
    auto position = StartPosition(start, side);
    const CGameHeader header;
    for (const MoveCode move : LegalMoves(*position)) {
        PlayedGame game;
        game.start = start;
        game.startSide = side;
        auto played = StartPosition(start, side);
        PlayMove(*played, game, move);
        game.remarks.push_back(0);
        game.comments.push_back("");
        for (int kind = 0; kind < 4; ++kind) {
            for (int system = 0; system < SYMBOL_SYSTEM_COUNT; ++system) {
                ExpectReadsBack(game, header, GameText(game, header, kind, system, system),
                                what + ", " + KIND_NAMES[kind] + ", system " + std::to_string(system) + ", move " +
                                    std::to_string(MoveFrom(move)) + "-" + std::to_string(MoveTo(move)));
                // The qualified HasFailure is needed because this is a free function, not a test
                // body.
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

} // namespace

// Where pieces of two kinds reach one square (king and elephant, king and advisor) or like pieces compete for
// it (rooks, knights on one file, pawns crowding two files), the text of a move must still name its piece:
// system 4's king "T" is system 3's elephant, and system 3's elephant with the file hint "g" reads as its king.
TEST(GameFileRoundTrip, EveryMoveWhereTwoPiecesReachOneSquare) {
    const struct {
        const char *what;
        std::array<std::string_view, 10> rows;
        int side;
    } positions[] = {
        {"black king and both elephants reach e7",
         {"..ea.ae..", "....k....", ".........", ".........", ".........", "R........", ".........", ".........",
          ".........", "...K....."},
         SIDE_BLACK},
        {"black king and both advisors reach e8",
         {".....a...", "...k.....", "....ea...", ".........", ".........", "........R", ".........", ".........",
          ".........", "....K...."},
         SIDE_BLACK},
        {"red king and both elephants reach e2",
         {"...k.....", ".........", ".........", ".........", "r........", ".........", ".........", ".........",
          "....K....", "..EA.AE.."},
         SIDE_RED},
        {"red king and both advisors reach e1",
         {"....k....", ".........", ".........", ".........", ".........", "r........", ".........", "....EA...",
          "...K.....", ".....A..."},
         SIDE_RED},
        {"rooks on one rank, knights and cannons on one file",
         {"....k....", ".........", ".C.......", ".........", "R.......R", ".........", "..N.P....", ".C.......",
          "..N......", "....K...."},
         SIDE_RED},
        {"red pawns crowding two files",
         {".....k...", ".........", ".........", "..P...P..", "..P...P..", ".........", ".........", ".........",
          ".........", "...K....."},
         SIDE_RED},
        {"three red pawns on one file",
         {"...k.....", ".........", "....P....", "..P.P....", "..P.P....", ".........", ".........", ".........",
          ".........", ".....K..."},
         SIDE_RED},
        {"black pawns crowding two files",
         {".....k...", ".........", ".........", ".........", ".........", "..p...p..", "..p.p.p..", ".........",
          ".........", "...K....."},
         SIDE_BLACK},
    };
    for (const auto &p : positions) {
        const Board board = detail::BoardFromRows(p.rows);
        // Each hand-written position must be a valid setup before its moves are tried, so a fault
        // in the rows fails here and not inside the round trip.
        ASSERT_TRUE(IsValidSetup(board)) << p.what;
        ExpectEveryMoveReadsBack(board, p.side, p.what);
        if (HasFailure()) return;
    }
}

TEST(GameFileRoundTrip, EveryMoveOfRandomPositions) {
    std::mt19937 random(2160);
    for (int round = 0; round < 6; ++round) {
        // Zero moves are asked for, so only the game's start position and side to move are used,
        // and every legal move there is tried.
        const PlayedGame game = RandomGame(random, 20 + static_cast<int>(random() % 80), 0);
        ExpectEveryMoveReadsBack(game.start, game.startSide, "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

// The writer keeps the notation asked for unless a move would read back as another move there.
TEST(GameFileRoundTrip, WriterFallsBackOnlyWhereAMoveWouldBeMisread) {
    // Plays one move from the given rows and returns how each ply is written, together with the
    // setup block written in system 0.
    const auto plies = [](const std::array<std::string_view, 10> &rows, int side, MoveCode move) {
        const Board start = PlainBoard(detail::BoardFromRows(rows));
        auto position = StartPosition(start, side);
        PlayedGame game;
        game.start = start;
        game.startSide = side;
        PlayMove(*position, game, move);
        return std::pair(WrittenPlies(game), SetupBlock(game, 0));
    };
    const std::array<std::string_view, 10> kingAndElephants = {"..ea.ae..", "....k....", ".........", ".........",
                                                               ".........", "R........", ".........", ".........",
                                                               ".........", "...K....."};
    const std::array<std::string_view, 10> crowdedPawns = {".....k...", ".........", ".........", "..P...P..",
                                                           "..P...P..", ".........", ".........", ".........",
                                                           ".........", "...K....."};
    const struct {
        const char *what;
        std::array<std::string_view, 10> rows;
        int side;
        MoveCode move;
        TextNotation wanted;
        TextNotation written;
    } cases[] = {
        {"the king's Te7 reads as an elephant's", kingAndElephants, SIDE_BLACK, MakeMoveCode(13, 22), {1, 4}, {1, 0}},
        {"the king's Tge7 reads as itself", kingAndElephants, SIDE_BLACK, MakeMoveCode(13, 22), {1, 3}, {1, 3}},
        {"an elephant's Tge7 reads as the king's", kingAndElephants, SIDE_BLACK, MakeMoveCode(6, 22), {1, 3}, {1, 4}},
        {"the king in the standard notation", kingAndElephants, SIDE_BLACK, MakeMoveCode(13, 22), {0, 4}, {0, 4}},
        {"the front pawn of the file the reader does not take",
         crowdedPawns,
         SIDE_RED,
         MakeMoveCode(29, 20),
         {0, 0},
         {3, 0}},
        {"the same pawn in short algebraic", crowdedPawns, SIDE_RED, MakeMoveCode(29, 20), {1, 2}, {1, 2}},
    };
    for (const auto &c : cases) {
        const auto [written, setup] = plies(c.rows, c.side, c.move);
        const TextNotation chosen = ChooseWritableNotation(c.wanted, setup, written);
        EXPECT_EQ(chosen.kind, c.written.kind) << c.what;
        EXPECT_EQ(chosen.system, c.written.system) << c.what;
    }
}

} // namespace gamefile_test
