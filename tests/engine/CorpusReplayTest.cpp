#include "engine/Position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CorpusGame {
    std::string event;
    std::vector<MoveCode> moves;
};

// A coordinate move such as h2e2: file a-i from red's left, rank 0-9 from red's back rank.
bool ParseCoordinateMove(const std::string &token, MoveCode &move) {
    if (token.size() != 4) return false;
    auto square = [](char file, char rank) {
        if (file < 'a' || file > 'i' || rank < '0' || rank > '9') return -1;
        return (9 - (rank - '0')) * 9 + (file - 'a');
    };
    int from = square(token[0], token[1]);
    int to = square(token[2], token[3]);
    if (from < 0 || to < 0) return false;
    move = MakeMoveCode(from, to);
    return true;
}

std::vector<CorpusGame> ReadCorpus(const std::filesystem::path &path) {
    std::vector<CorpusGame> games;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("[Event ", 0) == 0) {
            games.push_back({line, {}});
            continue;
        }
        if (line.empty() || line[0] == '[' || games.empty()) continue;
        std::istringstream words(line);
        std::string token;
        MoveCode move;
        while (words >> token)
            if (ParseCoordinateMove(token, move)) games.back().moves.push_back(move);
    }
    return games;
}

std::vector<MoveCode> ListOf(const CPosition &position, int count) {
    return std::vector<MoveCode>(position.moveList.begin(), position.moveList.begin() + count);
}

bool Contains(const std::vector<MoveCode> &moves, MoveCode move) {
    return std::find(moves.begin(), moves.end(), move) != moves.end();
}

bool IsSubsequence(const std::vector<MoveCode> &part, const std::vector<MoveCode> &whole) {
    auto next = whole.begin();
    for (MoveCode move : part) {
        next = std::find(next, whole.end(), move);
        if (next == whole.end()) return false;
        ++next;
    }
    return true;
}

// Every move of every master game obeys the movement rules and keeps the own king safe. The repetition rules
// are stricter than the rules these games were played under, so some moves are refused only by them; the legal
// list is always the safe list with those moves taken out, in the same order.
TEST(CorpusReplay, EveryMasterGameMoveIsLegal) {
    std::filesystem::path path = std::filesystem::path(KES_CORPUS_DIR) / "master-games.pgn";
    ASSERT_TRUE(std::filesystem::exists(path)) << "corpus not found at " << path;
    std::vector<CorpusGame> games = ReadCorpus(path);
    ASSERT_GT(games.size(), 1000u);
    size_t moves = 0;
    size_t refusedByRepetition = 0;
    for (size_t g = 0; g < games.size(); ++g) {
        CPosition position;
        for (size_t ply = 0; ply < games[g].moves.size(); ++ply) {
            MoveCode move = games[g].moves[ply];
            int side = position.sideToMove;
            std::vector<MoveCode> safe = ListOf(position, position.GenerateSafeMoves(side, 1));
            std::vector<MoveCode> legal = ListOf(position, position.GenerateLegalMoves(side, 1, 0));
            ASSERT_TRUE(Contains(safe, move)) << "game " << g + 1 << " " << games[g].event << ", ply " << ply + 1
                                              << ": " << MoveFrom(move) << "-" << MoveTo(move);
            ASSERT_TRUE(IsSubsequence(legal, safe)) << "game " << g + 1 << ", ply " << ply + 1;
            if (!Contains(legal, move)) ++refusedByRepetition;
            ASSERT_TRUE(position.MakeMove(move));
            position.lastEntry = position.currentEntry;
            std::swap(position.sideToMove, position.otherSide);
            ++moves;
        }
    }
    EXPECT_GT(moves, 100000u);
    // Repetitions are rare in master play.
    EXPECT_LT(refusedByRepetition, moves / 100);
}

} // namespace
