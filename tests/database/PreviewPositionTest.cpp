// The database preview's position: loading games of a database, damaged records, set-up boards, and
// stepping through a game.
#include "database/PreviewPosition.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/GameRecord.h"
#include "engine/PositionKeys.h"
#include "platform/BinaryWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace database_test {

namespace {

// What a position shows and counts.
struct PositionState {
    // The board, both sides' piece lists, the piece counts and both keys. The defaulted ==
    // compares all of them, so a step that leaves any one stale fails a comparison.
    Board board{};
    std::array<std::array<int, PIECE_SLOTS>, 2> lists{};
    std::array<uint32_t, 14> counts{};
    PositionKey key = 0;
    StructureKey structure = 0;
    bool operator==(const PositionState &) const = default;
};

PositionState StateOf(const CPosition &position) {
    return {position.board, position.pieceLists, position.pieceCounts, position.positionKey, position.structureKey};
}

// A record written byte by byte: an empty header block, an optional start board, then what `moves` writes
// after the 224 byte (the caller ends it).
std::vector<uint8_t> PreviewRecord(const std::function<void(kes::BinaryWriter &)> &moves,
                                   const Board *start = nullptr) {
    // Two zero words, then the record and header tags. The header length of 5 is read as a
    // little-endian word starting at byte 10, which the damaged cases overwrite.
    kes::BinaryWriter w;
    w.WriteU32(0);
    w.WriteU32(0);
    w.WriteU8(GameRecord::TAG_RECORD);
    w.WriteU8(GameRecord::TAG_HEADER);
    w.WriteU32(5);
    // Each cell of a set-up board is written as a 32-bit word, in board order.
    if (start) {
        w.WriteU8(GameRecord::TAG_BOARD);
        for (PieceCode cell : *start)
            w.WriteU32(cell);
    }
    // The stored ply count is 0, so the plies read come only from the bytes after TAG_MOVES.
    w.WriteU8(GameRecord::TAG_PLY_COUNT);
    w.WriteU32(0);
    w.WriteU8(GameRecord::TAG_MOVES);
    moves(w);
    return w.Take();
}

void Move(kes::BinaryWriter &w, int from, int to) {
    w.WriteU16(GameRecord::PackMove(from, to));
}

// The end tag is followed by a zero byte.
void End(kes::BinaryWriter &w) {
    w.WriteU8(GameRecord::TAG_END);
    w.WriteU8(0);
}

// The rooks in the corners step out and back: n plies that always fit the board.
void RookShuffle(kes::BinaryWriter &w, int plies) {
    // Red's rook goes 81 to 72 and black's rook goes 0 to 9, then both go back. After four plies
    // the board is back at the start, so any count is legal.
    const int steps[4][2] = {{81, 72}, {0, 9}, {72, 81}, {9, 0}};
    for (int i = 0; i < plies; ++i)
        Move(w, steps[i % 4][0], steps[i % 4][1]);
}

std::unique_ptr<CPreviewPosition> NewPreview() {
    return std::make_unique<CPreviewPosition>();
}

bool BoardIsEmpty(const CPosition &position) {
    return std::all_of(position.board.begin(), position.board.end(), [](PieceCode c) { return c == EMPTY; });
}

TEST(PreviewPosition, RecordTable) {
    // Kings on 4 and 84, a red rook on 81 and a black advisor on 3. The column from 72 up to 9 is
    // empty, so the rook can go from 81 to 0 in one move.
    Board setUp{};
    setUp.fill(EMPTY);
    setUp[4] = MakePieceCode(SIDE_BLACK, KING);
    setUp[84] = MakePieceCode(SIDE_RED, KING);
    setUp[81] = MakePieceCode(SIDE_RED, ROOK);
    setUp[3] = MakePieceCode(SIDE_BLACK, ADVISOR);

    // A damaged record gives an error and either an empty board or the plies read before the damage.
    enum Outcome { READ, DAMAGED_MOVES, REFUSED };
    struct Case {
        const char *name;
        std::vector<uint8_t> record;
        Outcome outcome;
        int plies;
    };
    std::vector<uint8_t> longHeader = PreviewRecord([](kes::BinaryWriter &w) { End(w); });
    longHeader[10] = 0xFF; // the header block's length runs past the record
    Board noKings{};
    noKings.fill(EMPTY);
    noKings[81] = MakePieceCode(SIDE_RED, ROOK);
    std::vector<uint8_t> notARecord = PreviewRecord([](kes::BinaryWriter &w) { End(w); });
    // Byte 8 is the record tag. Overwriting it makes the bytes no game record.
    notARecord[8] = 7;
    // DAMAGED_MOVES keeps the plies before the damage and reports an error. REFUSED loads nothing.
    const Case cases[] = {
        {"two plies", PreviewRecord([](kes::BinaryWriter &w) { RookShuffle(w, 2), End(w); }), READ, 2},
        {"no moves", PreviewRecord([](kes::BinaryWriter &w) { End(w); }), READ, 0},
        {"remark and comment tags between the moves", PreviewRecord([](kes::BinaryWriter &w) {
             Move(w, 81, 72);
             w.WriteU8(GameRecord::TAG_REMARK), w.WriteU32(3);
             w.WriteU8(GameRecord::TAG_COMMENT), w.WriteZString("a comment");
             Move(w, 0, 9);
             w.WriteU8(GameRecord::TAG_COMMENT), w.WriteZString("");
             Move(w, 72, 81);
             End(w);
         }),
         READ, 3},
        {"a square above 89 ends the moves", PreviewRecord([](kes::BinaryWriter &w) {
             RookShuffle(w, 3);
             Move(w, 95, 10);
             RookShuffle(w, 2);
             End(w);
         }),
         READ, 3},
        {"no end tag", PreviewRecord([](kes::BinaryWriter &w) { RookShuffle(w, 5); }), READ, 5},
        {"a move cut by the end", PreviewRecord([](kes::BinaryWriter &w) { RookShuffle(w, 2), w.WriteU8(81); }),
         DAMAGED_MOVES, 2},
        {"a comment without its terminator", PreviewRecord([](kes::BinaryWriter &w) {
             RookShuffle(w, 2);
             w.WriteU8(GameRecord::TAG_COMMENT);
             w.WriteBytes(reinterpret_cast<const uint8_t *>("unterminated"), 12);
         }),
         DAMAGED_MOVES, 2},
        {"a header block longer than the record", longHeader, REFUSED, 0},
        {"not a game record", notARecord, REFUSED, 0},
        {"a move from an empty square",
         PreviewRecord([](kes::BinaryWriter &w) { RookShuffle(w, 1), Move(w, 40, 31), End(w); }), DAMAGED_MOVES, 1},
        {"1200 moves", PreviewRecord([](kes::BinaryWriter &w) { RookShuffle(w, 1200), End(w); }), DAMAGED_MOVES,
         HISTORY_SIZE},
        {"a set-up board", PreviewRecord([](kes::BinaryWriter &w) { Move(w, 81, 0), Move(w, 4, 13), End(w); }, &setUp),
         READ, 2},
        {"a set-up board that is no position", PreviewRecord([](kes::BinaryWriter &w) { End(w); }, &noKings), REFUSED,
         0},
        {"empty", {}, REFUSED, 0},
    };
    // Every case, loaded or not, must leave the preview at its end, within HISTORY_SIZE plies.
    for (const Case &c : cases) {
        auto preview = NewPreview();
        const int loaded = preview->LoadRecord(c.record);
        EXPECT_TRUE(preview->AtEnd()) << c.name;
        EXPECT_LE(preview->PlyCount(), HISTORY_SIZE) << c.name;
        if (c.outcome == READ) {
            EXPECT_EQ(loaded, 1) << c.name << ": " << preview->LoadError();
            EXPECT_TRUE(preview->LoadError().empty()) << c.name;
        } else {
            EXPECT_FALSE(preview->LoadError().empty()) << c.name;
        }
        if (c.outcome == REFUSED) {
            EXPECT_EQ(loaded, 0) << c.name;
        }
        if (loaded) {
            EXPECT_EQ(preview->PlyCount(), c.plies) << c.name;
            // The incremental key after the loaded plies must equal a key computed from scratch
            // from the board.
            EXPECT_EQ(preview->positionKey, ComputeBoardKey(preview->board)) << c.name;
        } else {
            EXPECT_EQ(preview->PlyCount(), 0) << c.name;
            EXPECT_TRUE(BoardIsEmpty(*preview)) << c.name;
            EXPECT_FALSE(preview->TakeBackPly()) << c.name;
            EXPECT_FALSE(preview->ReplayNextPly()) << c.name;
        }
    }
}

// After the rook moves from 81 to 0, the lists and counts must show one red rook, now on square 0.
// Rewinding to the start must then equal a fresh setup of the same board.
TEST(PreviewPosition, SetUpBoardRebuildsListsCountsAndKeys) {
    Board setUp{};
    setUp.fill(EMPTY);
    setUp[4] = MakePieceCode(SIDE_BLACK, KING);
    setUp[84] = MakePieceCode(SIDE_RED, KING);
    setUp[81] = MakePieceCode(SIDE_RED, ROOK);
    auto preview = NewPreview();
    ASSERT_TRUE(preview->LoadRecord(PreviewRecord([](kes::BinaryWriter &w) { Move(w, 81, 0), End(w); }, &setUp)))
        << preview->LoadError();
    EXPECT_EQ(preview->PieceCount(SIDE_RED, ROOK), 1u);
    EXPECT_EQ(preview->PieceCount(SIDE_RED, PAWN), 0u);
    EXPECT_EQ(preview->PieceCount(SIDE_BLACK, ROOK), 0u);
    EXPECT_EQ(preview->pieceLists[1][0], 0);
    // A set-up board is not the standard start.
    EXPECT_EQ(preview->standardStart, 0);
    preview->ToStart();
    auto fresh = NewPreview();
    fresh->SetupFromBoard(setUp);
    EXPECT_EQ(StateOf(*preview), StateOf(*fresh));
}

TEST(PreviewPosition, StepsEqualAFreshReplay) {
    // Forty random games of up to 150 plies are encoded and loaded. They are then compared
    // position by position with a replay using MakeMove.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const CGameFile file = RandomGameFile(seed, 150);
        EncodedGame encoded;
        std::string error;
        ASSERT_TRUE(EncodeGameFile(file, encoded, error)) << error;
        auto preview = NewPreview();
        ASSERT_TRUE(preview->LoadRecord(encoded.bytes)) << preview->LoadError();
        ASSERT_EQ(preview->PlyCount(), file.moveCount) << "seed " << seed;
        const PositionState end = StateOf(*preview);

        // Each ply back and forward again passes the positions of a fresh replay.
        auto fresh = NewPreview();
        fresh->SetupFromBoard(file.board);
        std::vector<PositionState> states{StateOf(*fresh)};
        for (int i = 0; i < file.moveCount; ++i) {
            // MOVE_MASK strips whatever else a stored move carries beside its squares.
            ASSERT_TRUE(fresh->MakeMove(file.moves[i] & MOVE_MASK));
            states.push_back(StateOf(*fresh));
        }
        EXPECT_EQ(end, states.back()) << "seed " << seed;
        // At the end, a further step forward fails and changes nothing.
        EXPECT_FALSE(preview->ReplayNextPly()) << "seed " << seed;
        EXPECT_EQ(StateOf(*preview), end);
        for (int ply = file.moveCount - 1; ply >= 0; --ply) {
            ASSERT_TRUE(preview->TakeBackPly());
            ASSERT_EQ(StateOf(*preview), states[std::size_t(ply)]) << "seed " << seed << " back to ply " << ply;
        }
        EXPECT_TRUE(preview->AtStart());
        EXPECT_FALSE(preview->TakeBackPly());
        EXPECT_EQ(StateOf(*preview), states.front());
        // Halfway forward from the start, then ToEnd must land on the same end state as the load.
        for (int ply = 1; ply <= file.moveCount / 2; ++ply) {
            ASSERT_TRUE(preview->ReplayNextPly());
            ASSERT_EQ(StateOf(*preview), states[std::size_t(ply)]) << "seed " << seed << " on to ply " << ply;
        }
        preview->ToEnd();
        EXPECT_TRUE(preview->AtEnd());
        EXPECT_EQ(StateOf(*preview), end) << "seed " << seed;
        EXPECT_EQ(preview->PlyCount(), file.moveCount);
    }
}

// A result marker in the history is stepped over without touching the board.
TEST(PreviewPosition, ResultMarkerIsSteppedOver) {
    auto preview = NewPreview();
    ASSERT_TRUE(preview->LoadRecord(PreviewRecord([](kes::BinaryWriter &w) { RookShuffle(w, 2), End(w); })));
    // Entry 2, one past the two plies, is given the move 101, and lastEntry takes it into the
    // history. Stepping onto it and back changes no board, list, count or key. currentEntry ends
    // at 2.
    preview->history[2].move = 101;
    preview->lastEntry = 3;
    const PositionState before = StateOf(*preview);
    EXPECT_TRUE(preview->ReplayNextPly());
    EXPECT_TRUE(preview->AtEnd());
    EXPECT_EQ(StateOf(*preview), before);
    EXPECT_TRUE(preview->TakeBackPly());
    EXPECT_EQ(StateOf(*preview), before);
    EXPECT_EQ(preview->currentEntry, 2);
}

// Three random games and a note. The note takes index 3, one past the games.
class PreviewDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.File("Preview.gdb");
        database.SetPath(path);
        ASSERT_TRUE(database.Create());
        ASSERT_TRUE(database.Open());
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            games.push_back(RandomGameFile(seed));
            ASSERT_TRUE(AddGameFileToDatabase(database, games.back(), 0)) << database.GetLastError();
        }
        ASSERT_TRUE(database.WriteNote("a note"));
    }

    ScratchFolder folder;
    std::string path;
    CGameDatabase database;
    std::vector<CGameFile> games;
};

TEST_F(PreviewDatabaseTest, LoadsEntriesByIndex) {
    auto preview = NewPreview();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(preview->LoadGame(database, i)) << preview->LoadError();
        EXPECT_EQ(preview->GameIndex(), i);
        EXPECT_EQ(preview->PlyCount(), games[std::size_t(i)].moveCount);
        auto expected = NewPreview();
        ASSERT_TRUE(expected->LoadGameFile(games[std::size_t(i)]));
        EXPECT_EQ(StateOf(*preview), StateOf(*expected));
    }
    preview->ForgetGame();
    EXPECT_EQ(preview->GameIndex(), -1);
    // ForgetGame drops the index but keeps the position that was shown.
    EXPECT_EQ(preview->PlyCount(), games[2].moveCount); // the board stays
}

TEST_F(PreviewDatabaseTest, RefusedEntries) {
    // Entry 1 is given an invalid record id, which must be refused like the indices outside the
    // games.
    database.games.entries[1].recordId = -1;
    struct Case {
        const char *name;
        int index;
    };
    for (const Case c : {Case{"the note", 3}, Case{"past the games", 4}, Case{"far past the games", 1 << 30},
                         Case{"negative", -1}, Case{"a negative record id", 1}}) {
        auto preview = NewPreview();
        // Loading a good game first shows that a refused load clears the previous board and steps.
        // GameIndex still reports the index that was asked for.
        ASSERT_TRUE(preview->LoadGame(database, 0));
        EXPECT_EQ(preview->LoadGame(database, c.index), 0) << c.name;
        EXPECT_EQ(preview->GameIndex(), c.index) << c.name;
        EXPECT_FALSE(preview->LoadError().empty()) << c.name;
        EXPECT_TRUE(BoardIsEmpty(*preview)) << c.name;
        EXPECT_TRUE(preview->AtStart() && preview->AtEnd()) << c.name;
    }
}

} // namespace

} // namespace database_test
