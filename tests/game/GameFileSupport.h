#pragma once

// Helpers of the game-file tests: games played through the rules and written as text in any notation.

#include "engine/Position.h"
#include "game/GameFile.h"
#include "game/GameText.h"
#include "engine/Notation.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace gamefile_test {

// A game as played: its start, the moves and what each ply carries.
struct PlayedGame {
    Board start{};
    int startSide = SIDE_RED;
    std::vector<MoveCode> moves;
    std::vector<PieceCode> pieces; // the moving piece of each move
    std::vector<uint32_t> flags;   // notation flags of each move, taken before it
    std::vector<RemarkCode> remarks;
    std::vector<std::string> comments;
};

inline PieceCode Plain(PieceCode code) {
    return code == EMPTY ? code : code & PIECE_LOW_BITS;
}

inline Board PlainBoard(const Board &board) {
    Board out{};
    for (int i = 0; i < BOARD_SIZE; ++i)
        out[i] = Plain(board[i]);
    return out;
}

// A position at the start of a game, with the side to move set.
inline std::unique_ptr<CPosition> StartPosition(const Board &start, int side) {
    auto position = std::make_unique<CPosition>();
    position->SetupFromBoard(start);
    position->sideToMove = side;
    position->otherSide = OtherSide(side);
    position->currentEntry = 0;
    position->lastEntry = 0;
    return position;
}

// Plays a move on the position and records it (flags first, then the move; the sides swap).
inline void PlayMove(CPosition &position, PlayedGame &game, MoveCode move) {
    game.flags.push_back(GetNotationFlags(position, move));
    game.pieces.push_back(position.board[MoveFrom(move)]);
    game.moves.push_back(move);
    position.MakeMove(move);
    std::swap(position.sideToMove, position.otherSide);
}

// The legal moves of the side to move.
inline std::vector<MoveCode> LegalMoves(CPosition &position) {
    const int end = position.GenerateLegalMoves(position.sideToMove, 1, 0);
    std::vector<MoveCode> moves;
    for (int i = position.listBounds[1]; i < end; ++i)
        moves.push_back(position.moveList[i] & MOVE_MASK);
    return moves;
}

// A random game of up to maxPlies plies from a start reached by `openingPlies` random plies (so the start may
// be a set-up position with either side to move), with random remarks and comments.
inline PlayedGame RandomGame(std::mt19937 &random, int openingPlies, int maxPlies) {
    PlayedGame game;
    auto position = std::make_unique<CPosition>();
    position->SetInitialPosition();
    for (int i = 0; i < openingPlies; ++i) {
        const auto moves = LegalMoves(*position);
        if (moves.empty()) break;
        const MoveCode move = moves[random() % moves.size()];
        position->MakeMove(move);
        std::swap(position->sideToMove, position->otherSide);
    }
    game.start = PlainBoard(position->board);
    game.startSide = position->sideToMove;
    position = StartPosition(game.start, game.startSide);
    static const char *COMMENTS[] = {"good move", "a */ tricky comment", "line one\nline two", "var{ not a var }",
                                     "# hash",    "start{ }end format"};
    for (int ply = 0; ply < maxPlies; ++ply) {
        const auto moves = LegalMoves(*position);
        if (moves.empty()) break;
        PlayMove(*position, game, moves[random() % moves.size()]);
        game.remarks.push_back(random() % 4 == 0 ? static_cast<RemarkCode>(random() % 8) : 0);
        game.comments.push_back(random() % 6 == 0 ? COMMENTS[random() % 6] : "");
    }
    return game;
}

// The game's plies with what the writer writes of them.
inline std::vector<GamePly> WrittenPlies(const PlayedGame &game) {
    std::vector<GamePly> plies;
    for (std::size_t i = 0; i < game.moves.size(); ++i)
        plies.push_back({game.pieces[i], game.moves[i], game.flags[i], i < game.remarks.size() ? game.remarks[i] : 0,
                         i < game.comments.size() ? game.comments[i] : ""});
    return plies;
}

// The game's "SETUP{" block in a symbol system, empty for the standard start.
inline std::string SetupBlock(const PlayedGame &game, int setupSystem) {
    return IsInitialBoard(game.start) && game.startSide == SIDE_RED
               ? std::string()
               : WriteSetupBlock(game.start, game.startSide, 0, setupSystem);
}

// The whole game text as the game object writes it, asked for in a notation kind and symbol system.
inline std::string GameText(const PlayedGame &game, const CGameHeader &header, int kind, int system, int setupSystem) {
    return WriteGameText(TextNotation{kind, system}, header, SetupBlock(game, setupSystem), WrittenPlies(game));
}

// A text a user could type into a header field or a comment: the format's own words ("START{", "}END", ...),
// tabs, line breaks, braces, semicolons, comment marks, escape look-alikes and 8-bit bytes among plain words.
inline std::string RandomFieldText(std::mt19937 &random) {
    // clang-format off
    static const std::vector<std::string_view> PIECES = {
        "START{", "SETUP{", "}END", "start{", "setup{ ra9 }", "}end", "FORMAT", "\nFORMAT\tWXF\n", "DIAG{", "var{",
        "com{", "#", "\t", "\n", "\r\n", "\r", "{", "}", ";", "/*", "*/", "*", "/", "\\", "\\x", "\\x41", "NA", "N/A",
        "Kesto", "kesto ", " ", "  ", "RED", "BLACK", "RESULT 1-0", "(vs)", "Li", "Wei", "1-0", "12", ",",
        "\xe8\xb1\xa1\xe6\xa3\x8b", "\xb2\xe9", "\xff", "\x01"};
    // clang-format on
    std::string text;
    const int count = static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) {
        // Now and then a zero byte, which the text reader takes for the end of a text.
        if (random() % 40 == 0)
            text += '\0';
        else
            text += PIECES[random() % PIECES.size()];
    }
    return text;
}

// A header with random texts in every text field and values that the format keeps in the others.
inline CGameHeader RandomHeader(std::mt19937 &random) {
    CGameHeader header;
    for (int side = 0; side < 2; ++side) {
        header.name[side] = RandomFieldText(random);
        header.club[side] = RandomFieldText(random);
        header.title[side] = static_cast<PlayerTitle>(random() % 8);
        header.rating[side] = random() % 3 == 0 ? 0 : 101 + static_cast<int>(random() % 3000);
        header.kind[side] = PLAYER_HUMAN;
    }
    header.date = random() % 4 == 0 ? 0 : PackDate(1950 + random() % 80, 1 + random() % 12, 1 + random() % 28);
    header.result = static_cast<GameResult>(random() % 7);
    header.place = RandomFieldText(random);
    header.event = RandomFieldText(random);
    header.eventNumber = header.event.empty() ? 0 : static_cast<int>(random() % 4000) - 100;
    header.sponsor = RandomFieldText(random);
    header.section = static_cast<int>(random() % 5);
    header.stage = static_cast<int>(random() % 5);
    header.board = static_cast<int>(random() % 5);
    header.round = RandomFieldText(random);
    header.author = RandomFieldText(random);
    header.comment = RandomFieldText(random);
    header.gameTitle = RandomFieldText(random);
    if (random() % 2)
        header.clockTime = {60 * static_cast<int>(random() % 500), 60 * static_cast<int>(random() % 500)};
    else
        header.clockTime = {-1, -1};
    return header;
}

// Every field that the text format keeps (all but the second date) is the same.
inline void ExpectSameHeader(const CGameHeader &expected, const CGameHeader &actual, const std::string &what = {}) {
    EXPECT_EQ(expected.name, actual.name) << what;
    EXPECT_EQ(expected.kind, actual.kind) << what;
    EXPECT_EQ(expected.rating, actual.rating) << what;
    EXPECT_EQ(expected.title, actual.title) << what;
    EXPECT_EQ(expected.club, actual.club) << what;
    EXPECT_EQ(expected.date, actual.date) << what;
    EXPECT_EQ(expected.result, actual.result) << what;
    EXPECT_EQ(expected.place, actual.place) << what;
    EXPECT_EQ(expected.event, actual.event) << what;
    EXPECT_EQ(expected.eventNumber, actual.eventNumber) << what;
    EXPECT_EQ(expected.round, actual.round) << what;
    EXPECT_EQ(expected.author, actual.author) << what;
    EXPECT_EQ(expected.comment, actual.comment) << what;
    EXPECT_EQ(expected.clockTime, actual.clockTime) << what;
    EXPECT_EQ(expected.gameTitle, actual.gameTitle) << what;
    EXPECT_EQ(expected.sponsor, actual.sponsor) << what;
    EXPECT_EQ(expected.section, actual.section) << what;
    EXPECT_EQ(expected.stage, actual.stage) << what;
    EXPECT_EQ(expected.board, actual.board) << what;
}

} // namespace gamefile_test
