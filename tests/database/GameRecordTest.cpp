#include "database/GameRecord.h"

#include "DatabaseTestSupport.h"
#include "engine/OpeningNames.h"
#include "engine/PositionKeys.h"
#include "game/Game.h"
#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace database_test {

namespace {

constexpr int B2 = 64, E2 = 67; // the red cannon's squares b2 and e2

std::vector<uint8_t> Encode(const CGameFile &file) {
    EncodedGame encoded;
    std::string error;
    EXPECT_TRUE(EncodeGameFile(file, encoded, error)) << error;
    return encoded.bytes;
}

uint32_t U32At(const std::vector<uint8_t> &bytes, std::size_t at) {
    kes::BinaryReader in(bytes.data(), bytes.size());
    in.Seek(at);
    uint32_t value = 0;
    in.ReadU32(value);
    return value;
}

// The tiny game of the golden test: empty header without a date, two plies, a remark and a comment.
CGameFile TinyGame() {
    CGameFile file;
    file.header.date = 0;
    file.moves[0] = MakeMoveCode(B2, E2);
    file.moves[1] = MakeMoveCode(1, 20); // black knight b9 to c7
    file.moveCount = 2;
    file.remarks[0] = 1;
    file.comments = {"", "ok"};
    return file;
}

TEST(GameRecord, TinyGameHasTheExactLayout) {
    const std::vector<uint8_t> bytes = Encode(TinyGame());
    kes::BinaryWriter w;
    w.WriteU32(0);
    w.WriteU32(0); // check words, compared below
    w.WriteU8(201);
    w.WriteU8(203);
    w.WriteU32(39);
    w.WriteU8(206), w.WriteZString("");
    w.WriteU8(205), w.WriteU32(0);
    w.WriteU8(209), w.WriteZString("");
    w.WriteU8(208), w.WriteU32(0);
    w.WriteU8(212), w.WriteU32(0);
    w.WriteU8(215), w.WriteU32(0);
    w.WriteU8(217), w.WriteU32(0);
    w.WriteU8(221), w.WriteU32(0);
    w.WriteU8(223), w.WriteU32(2);
    w.WriteU8(224);
    w.WriteU16(B2 << 8 | E2), w.WriteU8(227), w.WriteU32(1);
    w.WriteU16(1 << 8 | 20), w.WriteU8(226), w.WriteZString("ok");
    w.WriteU8(202), w.WriteU8(0);
    std::vector<uint8_t> expected = w.Take();
    ASSERT_EQ(expected.size(), bytes.size());
    EXPECT_TRUE(std::equal(expected.begin() + 8, expected.end(), bytes.begin() + 8));
    // Check word 1: the signed sum of the bytes from 224 to before 202; no 21st ply. Word 0: 0 from a file.
    int32_t sum = 0;
    const std::size_t moves = expected.size() - 2 - 14;
    for (std::size_t i = moves; i < expected.size() - 2; ++i)
        sum += static_cast<int8_t>(expected[i]);
    EXPECT_EQ(expected[moves], 224);
    EXPECT_EQ(U32At(bytes, 4), uint32_t(sum));
    EXPECT_EQ(U32At(bytes, 0), 0u);
}

TEST(GameRecord, RandomGamesRoundTrip) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const CGameFile file = RandomGameFile(seed);
        CGameFile read;
        std::string error;
        ASSERT_TRUE(DecodeGameRecord(Encode(file), read, error)) << "seed " << seed << ": " << error;
        ExpectSameGame(file, read, "seed " + std::to_string(seed));
        if (HasFatalFailure()) return;
    }
}

TEST(GameRecord, TwentyFirstPlySetsTheUpperCheckWord) {
    CGameFile file = RandomGameFile(7, 400);
    ASSERT_GT(file.moveCount, 21);
    file.moveCount = 20;
    const uint32_t twenty = U32At(Encode(file), 4);
    file.moveCount = 21;
    const uint32_t twentyOne = U32At(Encode(file), 4);
    EXPECT_EQ(twentyOne & (file.moves[20] << 16), file.moves[20] << 16);
    // With 20 plies only S is in the word: its upper half is all zeros or all ones (a negative sum).
    EXPECT_TRUE((twenty >> 16) == 0 || (twenty >> 16) == 0xFFFF);
}

TEST(GameRecord, EmptyHeaderWritesOnlyTheAlwaysFields) {
    CGameHeader header;
    header.date = 0;
    kes::BinaryWriter out;
    const uint32_t length = header.WriteRecordBlock(out);
    EXPECT_EQ(length, out.Size());
    std::vector<int> tags;
    const auto &b = out.Data();
    for (std::size_t i = 5; i < b.size();) {
        tags.push_back(b[i]);
        i += (b[i] == 206 || b[i] == 209) ? 2 : 5;
    }
    EXPECT_EQ(tags, (std::vector<int>{206, 205, 209, 208, 212, 215, 217, 221}));
}

TEST(GameRecord, HeaderWithoutDateReadsAsNoDate) {
    CGameFile file = TinyGame();
    CGameFile read;
    std::string error;
    ASSERT_TRUE(DecodeGameRecord(Encode(file), read, error));
    EXPECT_EQ(read.header.date, 0u);
}

// The board route and the file route store the same moves, the same opening and the same check word 1; the
// board route's check word 0 is the byte sum, the file route's 0.
TEST(GameRecord, PlayedGameAndGameFileAgree) {
    const CGameFile file = RandomGameFile(11, 60);
    auto position = PositionAt(file.board, file.startSide);
    std::vector<PlyRecord> plies(HISTORY_SIZE);
    for (int i = 0; i < file.moveCount; ++i) {
        Play(*position, file.moves[i]);
        plies[i].remark = file.remarkList[i];
        plies[i].comment = file.comments[i];
    }
    // Shown at an earlier ply: the start board is still the board before the first move.
    for (int i = 0; i < file.moveCount / 2; ++i)
        position->TakeBackMove();
    EncodedGame played;
    std::string error;
    ASSERT_TRUE(EncodePlayedGame(*position, file.header, plies, played, error)) << error;
    EncodedGame fromFile;
    ASSERT_TRUE(EncodeGameFile(file, fromFile, error));
    ASSERT_EQ(played.bytes.size(), fromFile.bytes.size());
    EXPECT_TRUE(std::equal(played.bytes.begin() + 4, played.bytes.end(), fromFile.bytes.begin() + 4));
    EXPECT_EQ(played.openingIndex, fromFile.openingIndex);
    EXPECT_EQ(played.firstTwoMovesKey, fromFile.firstTwoMovesKey);
    int32_t sum = 0;
    for (std::size_t i = 8; i < played.bytes.size(); ++i)
        sum += static_cast<int8_t>(played.bytes[i]);
    EXPECT_EQ(U32At(played.bytes, 0), uint32_t(sum));
}

TEST(GameRecord, ResultMarkerCountsAsPlyButIsNoMove) {
    auto position = PositionAt(INITIAL_BOARD, SIDE_RED);
    Play(*position, MakeMoveCode(B2, E2));
    position->history[1].move = MOVE_RED_WINS;
    position->currentEntry = position->lastEntry = 2;
    std::vector<PlyRecord> plies(HISTORY_SIZE);
    EncodedGame encoded;
    std::string error;
    ASSERT_TRUE(EncodePlayedGame(*position, CGameHeader(), plies, encoded, error)) << error;
    RecordLayout layout;
    ASSERT_TRUE(ReadRecordLayout(encoded.bytes, layout, error));
    EXPECT_EQ(layout.plyCount, 2u);
    EXPECT_FALSE(layout.hasBoard);
    CGameFile read;
    ASSERT_TRUE(DecodeGameRecord(encoded.bytes, read, error));
    EXPECT_EQ(read.moveCount, 1);
}

// The central cannon's first move is a named opening: both routes find it (the file route looked after each
// move, the board route only before).
TEST(GameRecord, OpeningIndexOfTheLastMove) {
    Board after = INITIAL_BOARD;
    after[E2] = after[B2];
    after[B2] = EMPTY;
    const int named = GetOpeningIndex(ComputeBoardKey(after));
    ASSERT_GE(named, 0);
    CGameFile file;
    file.moves[0] = MakeMoveCode(B2, E2);
    file.moveCount = 1;
    EncodedGame fromFile;
    std::string error;
    ASSERT_TRUE(EncodeGameFile(file, fromFile, error));
    EXPECT_EQ(fromFile.openingIndex, named);
    auto position = PositionAt(INITIAL_BOARD, SIDE_RED);
    Play(*position, MakeMoveCode(B2, E2));
    EncodedGame played;
    ASSERT_TRUE(EncodePlayedGame(*position, file.header, std::vector<PlyRecord>(1), played, error));
    EXPECT_EQ(played.openingIndex, named);
    EXPECT_EQ(played.firstTwoMovesKey, uint32_t(B2 << 8 | E2));
}

TEST(GameRecord, NothingToStore) {
    EncodedGame encoded;
    std::string error;
    CGameFile empty;
    EXPECT_FALSE(EncodeGameFile(empty, encoded, error));
    CGameFile huge = TinyGame();
    huge.comments[1] = std::string(60000, 'x');
    EXPECT_FALSE(EncodeGameFile(huge, encoded, error));
    EXPECT_NE(error.find("51200"), std::string::npos) << error;
    auto position = PositionAt(INITIAL_BOARD, SIDE_RED);
    EXPECT_FALSE(EncodePlayedGame(*position, CGameHeader(), std::vector<PlyRecord>(1), encoded, error));
}

// A text with a zero byte inside is stored up to it, so the record's layout holds.
TEST(GameRecord, ZeroBytesInTextsAreCut) {
    CGameFile file = TinyGame();
    file.header.name[1] = std::string("Li\0Wei", 6);
    file.comments[0] = std::string("a\0b", 3);
    CGameFile read;
    std::string error;
    ASSERT_TRUE(DecodeGameRecord(Encode(file), read, error)) << error;
    EXPECT_EQ(read.header.name[1], "Li");
    EXPECT_EQ(read.comments[0], "a");
    EXPECT_EQ(read.moveCount, 2);
}

// Damaged records: each is refused with a clear error, or read as far as its moves can be read (the stop
// counted as an error and explained), never past its bytes.
TEST(GameRecord, DamagedRecords) {
    const std::vector<uint8_t> good = Encode(TinyGame());
    const std::size_t moves = good.size() - 2 - 13; // the first move's first byte
    struct Case {
        const char *name;
        std::function<void(std::vector<uint8_t> &)> damage;
        bool reads;
        int movesRead; // -1: not checked
        bool stopped;  // reading stopped before the record's end
    };
    const std::vector<Case> cases = {
        {"wrong start", [](auto &b) { b[8] = 0; }, false, 0, false},
        {"header length past the end", [](auto &b) { b[10] = 0xFF, b[11] = 0xFF; }, false, 0, false},
        {"header length below its own size", [](auto &b) { b[10] = 2, b[11] = 0, b[12] = 0, b[13] = 0; }, false, 0,
         false},
        {"no move section", [&](auto &b) { b[moves - 1] = 7; }, false, 0, false},
        {"remark code 99 reads as none", [&](auto &b) { b[moves + 3] = 99; }, true, 2, false},
        {"move from an empty square", [&](auto &b) { b[moves + 1] = 40; }, true, 0, true},
        {"capture of an own piece", [&](auto &b) { b[moves] = 70; }, true, 0, true},
        {"square above 89 ends the moves", [&](auto &b) { b[moves + 7] = 95; }, true, -1, false},
        {"cut inside the comment", [&](auto &b) { b.erase(b.end() - 3, b.end()); }, true, 2, true},
        {"cut inside a remark", [&](auto &b) { b.erase(b.begin() + std::ptrdiff_t(moves) + 4, b.end()); }, true, 1,
         true},
        {"cut inside a move", [&](auto &b) { b.erase(b.begin() + std::ptrdiff_t(moves) + 1, b.end()); }, true, 0,
         true},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        CGameFile read;
        std::string error;
        EXPECT_EQ(DecodeGameRecord(bytes, read, error), c.reads) << c.name << ": " << error;
        EXPECT_EQ(!error.empty(), !c.reads || c.stopped) << c.name << ": " << error;
        if (!c.reads) continue;
        EXPECT_EQ(read.errorCount, c.stopped ? 1 : 0) << c.name;
        if (c.movesRead >= 0) {
            EXPECT_EQ(read.moveCount, c.movesRead) << c.name;
        }
    }
    // Every cut of the record, under the sanitizers: never a read past the bytes.
    for (std::size_t length = 0; length <= good.size(); ++length) {
        CGameFile read;
        std::string error;
        DecodeGameRecord(std::span(good).first(length), read, error);
    }
}

// A comment whose first byte looks like a header tag is not read into the header.
TEST(GameRecord, HeaderEndsAtItsBlock) {
    CGameFile file = TinyGame();
    file.header.comment = "\xCE"
                          "Evil";
    file.header.name[1] = "Li";
    CGameFile read;
    std::string error;
    ASSERT_TRUE(DecodeGameRecord(Encode(file), read, error)) << error;
    EXPECT_EQ(read.header.name[1], "Li");
    EXPECT_EQ(read.header.comment, "\xCE"
                                   "Evil");
}

TEST(GameRecord, ThirdUnknownTagEndsTheHeader) {
    CGameFile file = TinyGame();
    file.header.event = "E";
    std::vector<uint8_t> bytes = Encode(file);
    // The red name's tag becomes unknown; with the 201 before it and the zero byte after it that is three.
    const std::size_t red = 14;
    ASSERT_EQ(bytes[red], 206);
    bytes[red] = 204;
    CGameFile read;
    std::string error;
    ASSERT_TRUE(DecodeGameRecord(bytes, read, error)) << error;
    EXPECT_EQ(read.header.event, "");
    EXPECT_EQ(read.moveCount, 2);
}

TEST(GameRecord, StartBoards) {
    CGameFile file = RandomGameFile(3);
    file.board = INITIAL_BOARD;
    file.board[0] = EMPTY;
    file.startSide = SIDE_BLACK;
    file.moves[0] = MakeMoveCode(1, 20);
    file.moveCount = 1;
    std::vector<uint8_t> bytes = Encode(file);
    CGameFile read;
    std::string error;
    ASSERT_TRUE(DecodeGameRecord(bytes, read, error)) << error;
    EXPECT_EQ(read.startSide, SIDE_BLACK);
    EXPECT_EQ(read.board[0], EMPTY);
    RecordLayout layout;
    ASSERT_TRUE(ReadRecordLayout(bytes, layout, error));
    ASSERT_TRUE(layout.hasBoard);
    // A cell that is no piece, and two red kings.
    std::vector<uint8_t> bad = bytes;
    bad[layout.boardStart + 4 * 10] = 0x1F;
    EXPECT_FALSE(DecodeGameRecord(bad, read, error));
    bad = bytes;
    kes::BinaryWriter king;
    king.WriteU32(MakePieceCode(SIDE_RED, KING));
    std::copy(king.Data().begin(), king.Data().end(), bad.begin() + std::ptrdiff_t(layout.boardStart + 4 * 45));
    EXPECT_FALSE(DecodeGameRecord(bad, read, error));
}

// The encoders store at most the moves the game object loads (999, a history entry staying free for a
// closing result marker), never a game cut short; the reader takes up to 1000 moves of a record made
// elsewhere and says that it stopped there.
TEST(GameRecord, MoreMovesThanAGameHolds) {
    CGameFile file;
    file.header.date = 0;
    const MoveCode out = MakeMoveCode(1, 20), back = MakeMoveCode(20, 1);
    const MoveCode redOut = MakeMoveCode(82, 65), redBack = MakeMoveCode(65, 82);
    for (int i = 0; i < GAME_FILE_MAX_MOVES; ++i)
        file.moves[i] = (i % 4 == 0 ? redOut : i % 4 == 1 ? out : i % 4 == 2 ? redBack : back);
    file.moveCount = GAME_FILE_MAX_MOVES;
    EncodedGame encoded;
    std::string error;
    EXPECT_FALSE(EncodeGameFile(file, encoded, error));
    EXPECT_NE(error.find("999"), std::string::npos) << error;

    file.moveCount = GameRecord::MAX_STORED_MOVES;
    std::vector<uint8_t> bytes = Encode(file);
    EXPECT_EQ(U32At(bytes, bytes.size() - 2 - 2 * GameRecord::MAX_STORED_MOVES - 5), uint32_t(GameRecord::MAX_STORED_MOVES)); // ply count
    CGameFile read;
    ASSERT_TRUE(DecodeGameRecord(bytes, read, error)) << error;
    EXPECT_EQ(read.moveCount, GameRecord::MAX_STORED_MOVES);
    EXPECT_EQ(read.errorCount, 0);
    bytes.insert(bytes.end() - 2, {1, 20, 65, 82}); // black's knight back, red's out once more
    ASSERT_TRUE(DecodeGameRecord(bytes, read, error));
    EXPECT_EQ(read.moveCount, GAME_FILE_MAX_MOVES);
    EXPECT_EQ(read.errorCount, 1);
    EXPECT_NE(error.find("1000"), std::string::npos) << error;

    // A move that does not fit the board is refused, not left out.
    file.moves[5] = MakeMoveCode(40, 41);
    EXPECT_FALSE(EncodeGameFile(file, encoded, error));
    EXPECT_NE(error.find("Move 6"), std::string::npos) << error;
}

} // namespace

} // namespace database_test
