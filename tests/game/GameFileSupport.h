#pragma once

// Helpers of the game-file tests: games played through the rules and written as text in any notation.

#include "engine/Position.h"
#include "game/GameFile.h"
#include "game/GameText.h"
#include "game/Notation.h"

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

// The game's plies as written in a notation kind and symbol system.
inline std::vector<PlyText> PlyTexts(const PlayedGame &game, int kind, int system) {
    std::vector<PlyText> plies;
    for (std::size_t i = 0; i < game.moves.size(); ++i)
        plies.push_back({CNotation::MoveToText(game.pieces[i], game.moves[i], game.flags[i], system, kind, nullptr),
                         i < game.remarks.size() ? game.remarks[i] : 0,
                         i < game.comments.size() ? game.comments[i] : ""});
    return plies;
}

// The whole game text, with a SETUP block (in `setupSystem`) when the game starts elsewhere.
inline std::string GameText(const PlayedGame &game, const CGameHeader &header, int kind, int system, int setupSystem) {
    const std::string setup = IsInitialBoard(game.start) && game.startSide == SIDE_RED
                                  ? std::string()
                                  : WriteSetupBlock(game.start, game.startSide, 0, setupSystem);
    const int written = ChooseWritableSymbolSystem(kind, system, static_cast<int>(game.moves.size()), [&](int i) {
        return std::tuple(game.pieces[i], game.moves[i], game.flags[i]);
    });
    const auto plies = PlyTexts(game, kind, written);
    return WriteGameText(kind, header, setup, plies);
}

// The comment as it reads back: the writer turns "*/" into "* /".
inline std::string ReadBackComment(const std::string &comment) {
    return CommentBody(comment);
}

} // namespace gamefile_test
