#pragma once

// Helpers of the database tests: scratch folders, games played through the rules, and comparisons.

#include "engine/BookMaker.h"
#include "engine/Position.h"
#include "game/GameFile.h"

#include "tests/game/GameFileSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace database_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        path_ =
            fs::temp_directory_path() / ("kes-db-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path &Path() const { return path_; }
    std::string File(const std::string &name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline std::vector<uint8_t> FileBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const fs::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The names of every file and folder under a folder, relative to it, sorted.
inline std::vector<std::string> FolderNames(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The safe moves (movement rules and own king) of the side to move.
inline std::vector<MoveCode> SafeMoves(CPosition &position) {
    const int count = position.GenerateSafeMoves(position.sideToMove, 1);
    std::vector<MoveCode> moves;
    for (int i = 0; i < count; ++i)
        moves.push_back(position.moveList[position.listBounds[1] + i] & MOVE_MASK);
    return moves;
}

inline std::unique_ptr<CPosition> PositionAt(const Board &board, int side) {
    auto position = gamefile_test::StartPosition(board, side);
    position->standardStart = IsInitialBoard(board) && side == SIDE_RED ? 1 : 0;
    return position;
}

// Plays the moves on the position, keeping the history's end at the current entry.
inline void Play(CPosition &position, MoveCode move) {
    position.MakeMove(move);
    position.lastEntry = position.currentEntry;
    std::swap(position.sideToMove, position.otherSide);
}

// A start board: the initial setup with some pieces other than the kings taken off, a valid setup.
inline Board RandomSetup(std::mt19937 &random) {
    while (true) {
        Board board = INITIAL_BOARD;
        const int removals = std::uniform_int_distribution<int>(1, 12)(random);
        for (int k = 0; k < removals; ++k) {
            const int square = std::uniform_int_distribution<int>(0, BOARD_SIZE - 1)(random);
            if (board[square] != EMPTY && PieceTypeOf(board[square]) != KING) board[square] = EMPTY;
        }
        if (IsValidSetup(board)) return board;
    }
}

// A game of random safe moves with random remarks and comments, from the initial setup or a set-up board
// with either side first, and a header with every field of the record set.
inline CGameFile RandomGameFile(uint32_t seed, int maxPlies = 120) {
    std::mt19937 random(seed);
    CGameFile file;
    const bool setUp = random() % 3 == 0;
    file.board = setUp ? RandomSetup(random) : INITIAL_BOARD;
    file.startSide = setUp && random() % 2 ? SIDE_BLACK : SIDE_RED;
    auto position = PositionAt(file.board, file.startSide);
    const int plies = std::uniform_int_distribution<int>(1, maxPlies)(random);
    for (int ply = 0; ply < plies; ++ply) {
        const std::vector<MoveCode> moves = SafeMoves(*position);
        if (moves.empty()) break;
        const MoveCode move = moves[random() % moves.size()];
        file.moves[file.moveCount] = move;
        const RemarkCode remark = random() % 4 == 0 ? static_cast<RemarkCode>(random() % 8) : 0;
        file.remarks[file.moveCount] = remark;
        file.remarkList.push_back(remark);
        file.comments.push_back(random() % 5 == 0 ? "comment " + std::to_string(ply) + " \xE9t\xE9" : "");
        ++file.moveCount;
        Play(*position, move);
    }
    CGameHeader &h = file.header;
    h.name[1] = "Red " + std::to_string(seed % 17);
    h.name[0] = "Black " + std::to_string(seed % 13);
    h.title[1] = static_cast<int>(random() % 8);
    h.title[0] = static_cast<int>(random() % 8);
    h.rating[1] = random() % 2 ? 2400 + static_cast<int>(seed % 100) : 0;
    h.rating[0] = random() % 2 ? 2300 : 0;
    h.result = static_cast<int>(random() % 7);
    h.event = random() % 2 ? "Event " + std::to_string(seed % 5) : "";
    h.eventNumber = random() % 2 ? 1990 + static_cast<int>(seed % 20) : 0;
    h.date = random() % 4 ? (1990 + seed % 30) << 9 | (1 + seed % 12) << 5 | (1 + seed % 28) : 0;
    h.secondDate = random() % 3 == 0 ? h.date + 1 : 0;
    h.place = random() % 2 ? "Place" : "";
    h.sponsor = random() % 2 ? "Sponsor" : "";
    h.section = static_cast<int>(random() % 3);
    h.stage = static_cast<int>(random() % 3);
    h.board = static_cast<int>(random() % 9);
    h.round = random() % 2 ? "R" + std::to_string(seed % 9) : "";
    h.author = random() % 2 ? "Author" : "";
    h.comment = random() % 2 ? "A game comment" : "";
    return file;
}

// The master games of the corpus as game files; empty, with the reason in `why`, when the corpus cannot be read.
// The corpus is part of the project: a test that finds it empty fails.
inline std::vector<CGameFile> CorpusGameFiles(std::string &why) {
    const fs::path path = fs::path(KES_CORPUS_DIR) / "master-games.pgn";
    std::vector<MasterGame> games;
    if (!fs::exists(path)) {
        why = "corpus not found at " + path.string();
        return {};
    }
    if (!ReadMasterGamesFile(path, games, why)) {
        why = "corpus at " + path.string() + " not read: " + why;
        return {};
    }
    std::vector<CGameFile> files;
    files.reserve(games.size());
    for (const MasterGame &game : games) {
        if (!game.error.empty()) continue;
        CGameFile &file = files.emplace_back();
        file.header.name[1] = game.red;
        file.header.name[0] = game.black;
        file.header.event = game.event;
        file.header.date = 0;
        for (const std::string &text : game.moves) {
            const MoveCode move = ParseCoordinateMove(text);
            if (move == NO_MOVE || file.moveCount == GAME_FILE_MAX_MOVES) break;
            file.moves[file.moveCount++] = move;
        }
    }
    return files;
}

// What a record keeps of a game file equals in both.
inline void ExpectSameGame(const CGameFile &expected, const CGameFile &actual, const std::string &what) {
    const CGameHeader &e = expected.header;
    const CGameHeader &a = actual.header;
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(e.name[side], a.name[side]) << what;
        EXPECT_EQ(e.title[side], a.title[side]) << what;
        EXPECT_EQ(e.rating[side], a.rating[side]) << what;
    }
    EXPECT_EQ(e.result, a.result) << what;
    EXPECT_EQ(e.event, a.event) << what;
    EXPECT_EQ(e.eventNumber, a.eventNumber) << what;
    EXPECT_EQ(e.date, a.date) << what;
    EXPECT_EQ(e.secondDate, a.secondDate) << what;
    EXPECT_EQ(e.place, a.place) << what;
    EXPECT_EQ(e.sponsor, a.sponsor) << what;
    EXPECT_EQ(e.section, a.section) << what;
    EXPECT_EQ(e.stage, a.stage) << what;
    EXPECT_EQ(e.board, a.board) << what;
    EXPECT_EQ(e.round, a.round) << what;
    EXPECT_EQ(e.author, a.author) << what;
    EXPECT_EQ(e.comment, a.comment) << what;
    ASSERT_EQ(expected.moveCount, actual.moveCount) << what;
    EXPECT_TRUE(IsInitialBoard(expected.board) == IsInitialBoard(actual.board)) << what;
    for (int square = 0; square < BOARD_SIZE; ++square)
        ASSERT_EQ(expected.board[square] & PIECE_LOW_BITS, actual.board[square] & PIECE_LOW_BITS) << what;
    if (expected.moveCount > 0) {
        EXPECT_EQ(expected.startSide, actual.startSide) << what;
    }
    for (int i = 0; i < expected.moveCount; ++i) {
        ASSERT_EQ(expected.moves[i] & MOVE_MASK, actual.moves[i]) << what << ", move " << i + 1;
        const RemarkCode remark = i < int(expected.remarkList.size()) ? expected.remarkList[i] : expected.remarks[i];
        EXPECT_EQ(remark, actual.remarks[i]) << what << ", move " << i + 1;
        EXPECT_EQ(remark, actual.remarkList[i]) << what << ", move " << i + 1;
        const std::string comment = i < int(expected.comments.size()) ? expected.comments[i] : "";
        EXPECT_EQ(comment, actual.comments[i]) << what << ", move " << i + 1;
    }
}

} // namespace database_test
