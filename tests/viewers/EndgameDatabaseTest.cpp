/*
 * Tests the endgame database layer: the sorted table of defender placements, the mapping between a
 * position index and a board set up in a CViewerGame, the reader that accepts or refuses a file's
 * bytes, and the criteria and selection that pick positions from loaded entries. Files are built
 * in memory with WriteEndgameDatabase and fed to ReadEndgameDatabase, or written to a temporary
 * path and loaded through LoadDatabase. The criteria tests install hand-made entries with
 * SetDatabase, then change the criteria with ApplyCriteria or SetRange and read MeetsCriteria,
 * MatchingCount and SelectPosition, which follow the current criteria.
 */
#include "platform/FileIo.h"
#include "viewers/EndgameDatabase.h"
#include "viewers/ViewerGame.h"
#include "tests/support/PieceCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

std::vector<uint8_t> SmallFile(std::vector<EndgameDbEntry> entries) {
    return WriteEndgameDatabase(entries);
}

// Stores value in four bytes starting at at, least significant byte first; at() throws if those
// bytes run past the end. For example, 0xFFFFFFFF at 128 overwrites bytes 128 to 131, which hold
// the entry count of the files built below.
void PutU32(std::vector<uint8_t> &bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// The set-up board of an index, transformed square by square.
template <typename F> void CopyBoard(const CViewerGame &from, CViewerGame &to, F square) {
    // Clears the whole target first, so pieces of its earlier board cannot survive on squares the
    // transform never writes.
    for (int s = 0; s < BOARD_SIZE; ++s)
        to.SetCell(s, EMPTY);
    for (int s = 0; s < BOARD_SIZE; ++s)
        if (from.Cell(s) != EMPTY) to.SetCell(square(s), from.Cell(s));
    // The copied board becomes a fresh start before PositionIndex is read from it.
    to.ResetHistory();
}

// Each test gets its own name in the system temp directory, such as kes-endgame-missing.kdx.
std::filesystem::path TempPath(const char *name) {
    return std::filesystem::temp_directory_path() / (std::string("kes-endgame-") + name);
}

} // namespace

TEST(EndgameDatabase, PlacementTable) {
    // A placement packs five 6-bit fields. The front entry holds 3, 5, 2, 6 and 4 from the highest
    // field down. Fields 24 and 18 are advisor points and fields 12 and 6 are elephant points, as
    // the defender-points test reads them, and the low field is the king's square.
    EXPECT_EQ(DEFENDER_PLACEMENTS.size(), 1410u);
    // adjacent_find looks for the first pair with a >= b. Finding none means the table is strictly
    // ascending, so it also holds no duplicates.
    EXPECT_TRUE(std::adjacent_find(DEFENDER_PLACEMENTS.begin(), DEFENDER_PLACEMENTS.end(),
                                   [](uint32_t a, uint32_t b) { return a >= b; }) == DEFENDER_PLACEMENTS.end());
    EXPECT_EQ(DEFENDER_PLACEMENTS.front(), (3u << 24) | (5u << 18) | (2u << 12) | (6u << 6) | 4u);
    EXPECT_EQ(DEFENDER_PLACEMENTS.back(), (21u << 24) | (23u << 18) | (38u << 12) | (42u << 6) | 22u);
    EXPECT_EQ(FindDefenderPlacement(DEFENDER_PLACEMENTS[700]), 700);
    // A king field of 3 equals the first advisor point, 3, and no such packing is in the table.
    EXPECT_EQ(FindDefenderPlacement(PackDefenderPlacement(3, 5, 2, 6, 3)), -1) << "king on an advisor";
}

TEST(EndgameDatabase, EveryIndexSetsUpAPositionWithThatIndex) {
    auto game = std::make_unique<CViewerGame>();
    // ASSERT ends the loop at the first index whose board does not give that index back.
    for (EndgamePositionIndex index = 0; index < ENDGAME_INDEX_COUNT; ++index) {
        game->SetupFromIndex(index);
        ASSERT_EQ(game->PositionIndex(), index);
    }
    // One past the last index.
    game->SetupFromIndex(ENDGAME_INDEX_COUNT);
    EXPECT_EQ(game->PositionIndex(), -1) << "an index past the table sets up nothing";
}

TEST(EndgameDatabase, IndexFoldsMirrorAndRows) {
    auto game = std::make_unique<CViewerGame>();
    auto other = std::make_unique<CViewerGame>();
    // Reflects a square across the middle column of a 9-wide board and keeps its row. For example,
    // 84 is in column 3 and maps to 84 - 6 + 8 = 86, in column 5.
    const auto mirror = [](int s) { return s - 2 * (s % 9) + 8; };
    // King bit 0 (red king on 84), rooks in both halves.
    for (EndgamePositionIndex index : {0, 1409, 5 * 2820 + 77, 39 * 2820 + 1000, 44 * 2820 + 3}) {
        game->SetupFromIndex(index);
        CopyBoard(*game, *other, mirror);
        // The red king stands on 84 for these indexes, so its mirror image must stand on 86.
        EXPECT_EQ(other->Cell(86), R(KING));
        EXPECT_EQ(other->PositionIndex(), index) << "mirror of " << index;
    }
    // The rook's row in red's half and the red king's row do not count.
    game->SetupFromIndex(44 * 2820 + 1410 + 500);
    EXPECT_EQ(game->Cell(49), R(ROOK));
    // Moves the rook from 49 to 67 and the piece on 85 to 76. Each stays in its own column: 49 %
    // 9, 67 % 9, 85 % 9 and 76 % 9 are all 4.
    CopyBoard(*game, *other, [](int s) { return s == 49 ? 67 : s == 85 ? 76 : s; });
    EXPECT_EQ(other->PositionIndex(), 44 * 2820 + 1410 + 500);
    // A board whose defenders are off their points has no index.
    CopyBoard(*game, *other, [](int s) { return s; });
    // Lifts the piece on the square PieceSquare(0, 11) returns and puts a black elephant on 40.
    // The history is then reset so the index is computed from this board.
    other->SetCell(other->PieceSquare(0, 11), EMPTY);
    other->SetCell(40, B(ELEPHANT));
    other->ResetHistory();
    EXPECT_EQ(other->PositionIndex(), -1);
}

TEST(EndgameDatabase, ReaderRefusesFilesThatDoNotFit) {
    const std::vector<EndgameDbEntry> entries = {0x1234, 0xFFFF, 0x0050};
    const std::vector<uint8_t> good = SmallFile(entries);
    // Three two-byte entries follow a 132-byte header. Bytes 128 to 131 hold the entry count, as
    // the cut at 130 and the PutU32 at 128 show.
    ASSERT_EQ(good.size(), 132u + 6u);
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    std::vector<Case> cases;
    cases.push_back({"good file", good, true});
    auto unchecked = good;
    // Bytes 4, 16 and 40 lie in header fields the reader does not compare, so the file must still
    // load.
    unchecked[4] = 9, unchecked[16] = 'x', unchecked[40] = '?';
    cases.push_back({"unchecked header fields differ", unchecked, true});
    auto magic = good;
    magic[0] ^= 1;
    cases.push_back({"wrong magic", magic, false});
    // Offsets 50, 56 and 63 are header characters the reader compares, so flipping one bit at any
    // of them is enough for a refusal.
    for (int offset : {50, 56, 63}) {
        auto text = good;
        text[offset] ^= 0x20;
        cases.push_back({"a checked header character differs", text, false});
    }
    cases.push_back({"empty", {}, false});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 100), false});
    cases.push_back({"count cut", std::vector<uint8_t>(good.begin(), good.begin() + 130), false});
    // The file ends one byte short of the last entry.
    cases.push_back({"entries cut", std::vector<uint8_t>(good.begin(), good.end() - 1), false});
    auto longer = good;
    longer.push_back(0);
    // The length must match the count exactly, so one trailing byte also causes a refusal.
    cases.push_back({"bytes after the entries", longer, false});
    auto hugeCount = good;
    // A count of 0xFFFFFFFF claims far more entries than the bytes hold, and the file must be
    // refused like the cut ones.
    PutU32(hugeCount, 128, 0xFFFFFFFF);
    cases.push_back({"count far beyond the file", hugeCount, false});
    // A well-formed file with ENDGAME_INDEX_COUNT + 1 entries: the count may not exceed the number
    // of positions.
    auto tooMany = WriteEndgameDatabase(std::vector<EndgameDbEntry>(ENDGAME_INDEX_COUNT + 1, 0));
    cases.push_back({"more entries than positions", tooMany, false});
    for (const Case &c : cases) {
        const EndgameDbReadResult result = ReadEndgameDatabase(c.bytes);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(result.entries, entries) << c.name;
            EXPECT_TRUE(result.error.empty()) << c.name;
        } else {
            // Every refusal gives this one message and leaves the entries empty.
            EXPECT_EQ(result.error, "Could not open the endgame database file: krkaaee.kdx") << c.name;
            EXPECT_TRUE(result.entries.empty()) << c.name;
        }
    }
}

TEST(EndgameDatabase, AFileThatCannotBeReadLeavesAnEmptyDatabase) {
    const auto truncated = TempPath("truncated.kdx");
    // 100 entries are written and the last 3 bytes cut, so the file ends in the middle of an
    // entry.
    auto bytes = WriteEndgameDatabase(std::vector<EndgameDbEntry>(100, 0x0070));
    bytes.erase(bytes.end() - 3, bytes.end());
    std::string error;
    ASSERT_TRUE(kes::WriteFileAtomically(truncated, bytes, error)) << error;
    // A missing file and a cut file must leave the game in the same empty state.
    for (const auto &path : {TempPath("missing.kdx"), truncated}) {
        auto game = std::make_unique<CViewerGame>();
        EXPECT_FALSE(game->LoadDatabase(path));
        EXPECT_EQ(game->DatabaseError(), "Could not open the endgame database file: krkaaee.kdx");
        EXPECT_EQ(game->EntryCount(), 0);
        EXPECT_EQ(game->MatchingCount(), 0);
        EXPECT_EQ(game->SelectPosition(0), 0) << "the failed load is not retried";
        EXPECT_TRUE(std::all_of(game->Cells().begin(), game->Cells().end(), [](uint32_t c) { return c == EMPTY; }));
        EXPECT_EQ(game->StatusText(), "");
    }
    std::filesystem::remove(truncated);
}

TEST(EndgameDatabase, CriteriaRange) {
    struct Case {
        const char *name;
        EndgameValue redToMove;
        bool meets;
    };
    // Defaults: 20 to 34 plies.
    const Case cases[] = {
        {"20 plies, conversion", 108, true},
        {"34 plies, conversion", 94, true},
        {"19 plies", 109, false},
        {"35 plies", 93, false},
        {"25 plies, mate range", 225, true},
        {"draw", 0, false},
        {"no value", 254, false},
        {"foreign 252", 252, false},
        {"foreign 255", 255, false},
    };
    auto game = std::make_unique<CViewerGame>();
    // Entry i holds case i's red-to-move value, with a black-to-move value of 0.
    std::vector<EndgameDbEntry> entries;
    for (const Case &c : cases)
        entries.push_back(MakeEndgameDbEntry(c.redToMove, 0));
    game->SetDatabase(entries);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(game->MeetsCriteria(i), cases[i].meets) << cases[i].name;
    // Of the nine cases, only the two conversions at the ends of the range and the 225 mate value
    // match, which makes 3.
    EXPECT_EQ(game->MatchingCount(), 3);
    // The 35 comes from value 93, which lies outside the range but still counts; 252 and 255 do
    // not count.
    EXPECT_EQ(game->LargestDistance(), 35u) << "foreign values do not enter the largest distance";
    // Draws never meet a range, even one that covers 128 plies.
    game->SetRange(0, UINT32_MAX);
    // Even with every ply count allowed, entries 5, 6 and 8 (draw, no value and foreign 255) fail.
    // An index equal to the entry count reads false.
    EXPECT_FALSE(game->MeetsCriteria(5));
    EXPECT_FALSE(game->MeetsCriteria(6));
    EXPECT_FALSE(game->MeetsCriteria(8));
    EXPECT_FALSE(game->MeetsCriteria(static_cast<int>(entries.size())));
}

TEST(EndgameDatabase, CriteriaDefenderPoints) {
    auto game = std::make_unique<CViewerGame>();
    // Every placement's entry holds red value 100, so the range of ApplyCriteria lets all of them
    // through and only the defender points decide.
    game->SetDatabase(std::vector<EndgameDbEntry>(ENDGAME_PLACEMENT_COUNT, MakeEndgameDbEntry(100, 0)));
    // True when either of the two 6-bit fields at shiftA and shiftB equals point.
    const auto onPoint = [](uint32_t word, int shiftA, int shiftB, int point) {
        return static_cast<int>((word >> shiftA) & 63) == point || static_cast<int>((word >> shiftB) & 63) == point;
    };
    struct Case {
        const char *name;
        std::array<bool, 7> elephants;
        std::array<bool, 5> advisors;
        bool (*expected)(uint32_t word, decltype(onPoint) &on);
    };
    // The ticks index points: elephant ticks 0 and 3 stand for points 2 and 22, and advisor ticks
    // 0, 1 and 2 stand for 3, 5 and 13. With all or none ticked, nothing is filtered. One ticked
    // point needs a piece on it, two ticked elephant points need both occupied, and three ticked
    // advisor points need both advisors among them.
    const Case cases[] = {
        {"all ticked", {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, [](uint32_t, decltype(onPoint) &) { return true; }},
        {"none ticked", {}, {}, [](uint32_t, decltype(onPoint) &) { return true; }},
        {"elephant point 22 only",
         {0, 0, 0, 1, 0, 0, 0},
         {1, 1, 1, 1, 1},
         [](uint32_t w, decltype(onPoint) &on) { return on(w, 6, 12, 22); }},
        {"elephant points 2 and 22",
         {1, 0, 0, 1, 0, 0, 0},
         {},
         [](uint32_t w, decltype(onPoint) &on) { return on(w, 6, 12, 22) && on(w, 6, 12, 2); }},
        {"advisor point 13 only",
         {1, 1, 1, 1, 1, 1, 1},
         {0, 0, 1, 0, 0},
         [](uint32_t w, decltype(onPoint) &on) { return on(w, 18, 24, 13); }},
        {"advisor points 3, 5 and 13",
         {},
         {1, 1, 1, 0, 0},
         [](uint32_t w, decltype(onPoint) &) {
             const int a = (w >> 18) & 63, b = (w >> 24) & 63;
             return (a == 3 || a == 5 || a == 13) && (b == 3 || b == 5 || b == 13);
         }},
    };
    for (const Case &c : cases) {
        game->ApplyCriteria(0, 100, c.elephants, c.advisors);
        int expectedCount = 0;
        for (int i = 0; i < ENDGAME_PLACEMENT_COUNT; ++i) {
            const bool expected = c.expected(DEFENDER_PLACEMENTS[i], onPoint);
            expectedCount += expected;
            ASSERT_EQ(game->MeetsCriteria(i), expected) << c.name << ", placement " << i;
        }
        EXPECT_EQ(game->MatchingCount(), expectedCount) << c.name;
        // Each case matches at least one placement, so a filter that refuses everything cannot
        // pass.
        EXPECT_GT(expectedCount, 0) << c.name;
    }
}

TEST(EndgameDatabase, CriteriaFromTheDialog) {
    auto game = std::make_unique<CViewerGame>();
    game->SetDatabase({MakeEndgameDbEntry(110, 0)});
    const std::array<bool, 7> elephants{};
    const std::array<bool, 5> advisors{};
    // The arguments 10 and 5 give a range from 10 to 20 plies, that is 10 + 2 × 5, and the
    // selection returns to position 0.
    game->ApplyCriteria(10, 5, elephants, advisors);
    EXPECT_EQ(game->FromPlies(), 10u);
    EXPECT_EQ(game->ToPlies(), 20u);
    EXPECT_EQ(game->PositionNumber(), 0);
    // The huge first argument gives the full range from 0 to UINT32_MAX, and the single entry, 18
    // plies, still matches.
    game->ApplyCriteria(UINT32_MAX, 0, elephants, advisors);
    EXPECT_EQ(game->FromPlies(), 0u);
    EXPECT_EQ(game->ToPlies(), UINT32_MAX) << "a huge number of moves does not wrap into a small range";
    EXPECT_EQ(game->MatchingCount(), 1);
}

TEST(EndgameDatabase, SelectionCountsOnlyMatchingEntries) {
    auto game = std::make_unique<CViewerGame>();
    // Index 0 no position, 1 a draw, 2 out of range, 3 and 4 in range.
    game->SetDatabase({ENDGAME_NO_POSITION, 0x0000, MakeEndgameDbEntry(120, 0), MakeEndgameDbEntry(100, 0),
                       MakeEndgameDbEntry(101, 7)});
    // Only indexes 3 and 4 match. Value 120 is 8 plies, below the default 20.
    EXPECT_EQ(game->MatchingCount(), 2);
    // Selection number 1 is the second match, index 4. The board must equal SetupFromIndex(4),
    // with red to move at ply 0.
    ASSERT_EQ(game->SelectPosition(1), 1);
    auto expected = std::make_unique<CViewerGame>();
    expected->SetupFromIndex(4);
    EXPECT_EQ(game->Cells(), expected->Cells());
    EXPECT_EQ(game->SideToMove(), SIDE_RED);
    EXPECT_EQ(game->CurrentPly(), 0);
    // Number 2 is past both matches, so it returns 0 and empties the board; -1 also returns 0.
    EXPECT_EQ(game->SelectPosition(2), 0);
    EXPECT_TRUE(std::all_of(game->Cells().begin(), game->Cells().end(), [](uint32_t c) { return c == EMPTY; }));
    EXPECT_EQ(game->SelectPosition(-1), 0);
}
