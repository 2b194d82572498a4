#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The endgame database of king and rook against king, two advisors and two elephants ("krkaaee.kdx"):
// its file format, the numbering of its positions and the meaning of its values.

// Two bytes per position index: byte 0 the value with red to move, byte 1 with black to move.
using EndgameDbEntry = uint16_t;
// Read from red's side: 0 draw, 1-128 win (conversion range), 129-250 win (mate range), 254 no value.
using EndgameValue = uint8_t;
// (king bit + 2 x rook number) x 1410 + placement index; -1 for a board that has no index.
using EndgamePositionIndex = int32_t;

constexpr uint32_t ENDGAME_DB_MAGIC = 0x000104ED;
constexpr int ENDGAME_DB_HEADER_SIZE = 128;
constexpr int ENDGAME_DB_NAME_OFFSET = 16;
constexpr int ENDGAME_DB_NAME_WIDTH = 16;
constexpr int ENDGAME_DB_TEXT_OFFSET = 32;
constexpr int ENDGAME_DB_TEXT_WIDTH = 96;
constexpr int ENDGAME_DB_ENTRIES_OFFSET = 132;
constexpr char ENDGAME_DB_NAME[] = "krkaaee";
// The fixed text of the header; the reader compares three of its characters.
constexpr char ENDGAME_DB_TEXT[] = "Yaxo KRKAAEE endgame database v1.0";
static_assert(sizeof(ENDGAME_DB_TEXT) - 1 == 34);
constexpr std::array<int, 3> ENDGAME_DB_CHECKED_TEXT_POSITIONS = {18, 24, 31};
constexpr char ENDGAME_DB_FILE_NAME[] = "krkaaee.kdx";

constexpr int ENDGAME_PLACEMENT_COUNT = 1410;
constexpr int ENDGAME_ROOK_NUMBERS = 49;
constexpr int ENDGAME_INDEX_COUNT = ENDGAME_ROOK_NUMBERS * 2 * ENDGAME_PLACEMENT_COUNT;
// The count field of a full file: E = count x 2 / 3.
constexpr uint32_t ENDGAME_DB_FULL_COUNT = ENDGAME_INDEX_COUNT * 3 / 2;

constexpr EndgameDbEntry ENDGAME_NO_POSITION = 0xFFFF;
constexpr EndgameValue ENDGAME_DRAW = 0;
constexpr EndgameValue ENDGAME_CONVERSION_BASE = 128;
constexpr EndgameValue ENDGAME_SAFE_CAPTURE = 129;
constexpr EndgameValue ENDGAME_MATED = 250;
constexpr EndgameValue ENDGAME_NO_VALUE = 254;

constexpr EndgameValue RedToMoveValue(EndgameDbEntry entry) {
    return static_cast<EndgameValue>(entry & 0xFF);
}
constexpr EndgameValue BlackToMoveValue(EndgameDbEntry entry) {
    return static_cast<EndgameValue>(entry >> 8);
}
constexpr EndgameDbEntry MakeEndgameDbEntry(EndgameValue redToMove, EndgameValue blackToMove) {
    return static_cast<EndgameDbEntry>(redToMove | blackToMove << 8);
}

// Plies to the end of the win a value stands for; values above 250 give distances no criteria reach.
constexpr uint32_t EndgameDistance(EndgameValue value) {
    return (value <= ENDGAME_CONVERSION_BASE ? 128u : 250u) - static_cast<uint32_t>(value);
}
// Whether a value is a win with a distance (draws and "no value" are not).
constexpr bool IsEndgameWin(EndgameValue value) {
    return value != ENDGAME_DRAW && value <= ENDGAME_MATED;
}

constexpr uint32_t PackDefenderPlacement(int advisorLow, int advisorHigh, int elephantLow, int elephantHigh, int king) {
    return static_cast<uint32_t>(advisorLow << 24 | advisorHigh << 18 | elephantLow << 12 | elephantHigh << 6 | king);
}

constexpr std::array<int, 5> ADVISOR_POINTS = {3, 5, 13, 21, 23};
constexpr std::array<int, 7> ELEPHANT_POINTS = {2, 6, 18, 22, 26, 38, 42};
constexpr std::array<int, 9> BLACK_PALACE = {3, 4, 5, 12, 13, 14, 21, 22, 23};

// Every placement of the black king, advisors and elephants on their points, ascending.
constexpr std::array<uint32_t, ENDGAME_PLACEMENT_COUNT> MakeDefenderPlacements() {
    std::array<uint32_t, ENDGAME_PLACEMENT_COUNT> table{};
    int n = 0;
    for (int a1 = 0; a1 < 5; ++a1)
        for (int a2 = a1 + 1; a2 < 5; ++a2)
            for (int e1 = 0; e1 < 7; ++e1)
                for (int e2 = e1 + 1; e2 < 7; ++e2)
                    for (int king : BLACK_PALACE) {
                        const int taken[4] = {ADVISOR_POINTS[a1], ADVISOR_POINTS[a2], ELEPHANT_POINTS[e1],
                                              ELEPHANT_POINTS[e2]};
                        bool free = true;
                        for (int square : taken)
                            free = free && square != king;
                        if (free) table[n++] = PackDefenderPlacement(taken[0], taken[1], taken[2], taken[3], king);
                    }
    return table;
}

inline constexpr std::array<uint32_t, ENDGAME_PLACEMENT_COUNT> DEFENDER_PLACEMENTS = MakeDefenderPlacements();

// The index of a packed placement in DEFENDER_PLACEMENTS, or -1.
int FindDefenderPlacement(uint32_t placement);

// The entries of a database file, or the refusal.
struct EndgameDbReadResult {
    bool ok = false;
    std::vector<EndgameDbEntry> entries;
    // The message for the user; empty on success.
    std::string error;
    // Why the file was refused, for tools and logs.
    std::string reason;
};

// "Could not open the endgame database file: krkaaee.kdx"
std::string EndgameDbErrorMessage();

// Reads a whole file's bytes. A file is refused when its header, magic or checked characters are wrong, when
// its count announces more entries than there are position indexes, or when its size is not exactly the
// header, the count and the announced entries.
EndgameDbReadResult ReadEndgameDatabase(std::span<const uint8_t> bytes);
// The bytes of a database file holding these entries.
std::vector<uint8_t> WriteEndgameDatabase(std::span<const EndgameDbEntry> entries);
