/*
 * Reads and writes the endgame database file: a header checked by its magic and by sampled text
 * bytes, a count word, then one 16-bit entry per position index. PositionIndex maps a red king and
 * rook against a black king, two elephants and two advisors to an index, and SetupFromIndex
 * rebuilds the canonical position from one. The index is (kingBit + 2 x rookNumber) x
 * ENDGAME_PLACEMENT_COUNT + placement, where placement is the defender word's place in
 * DEFENDER_PLACEMENTS. Loading or setting entries runs ScanDatabase, which recomputes
 * largestDistance_ and matchingCount_ under the current criteria. ApplyCriteria stores new
 * criteria, rescans and selects the first match.
 */
#include "viewers/EndgameDatabase.h"

#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "viewers/ViewerGame.h"

#include <algorithm>
#include <cstdio>

// A binary search, so DEFENDER_PLACEMENTS must be sorted in ascending order. It answers -1 for a
// word that is not in the table.
int FindDefenderPlacement(uint32_t placement) {
    int low = 0, high = ENDGAME_PLACEMENT_COUNT - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (DEFENDER_PLACEMENTS[middle] == placement) return middle;
        if (placement < DEFENDER_PLACEMENTS[middle])
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

std::string EndgameDbErrorMessage() {
    char text[128];
    // snprintf cuts the message off at 127 characters if the file name is long.
    std::snprintf(text, sizeof text, "Could not open the endgame database file: %s", ENDGAME_DB_FILE_NAME);
    return text;
}

namespace {

EndgameDbReadResult Refuse(const char *reason) {
    EndgameDbReadResult result;
    result.error = EndgameDbErrorMessage();
    result.reason = reason;
    return result;
}

} // namespace

EndgameDbReadResult ReadEndgameDatabase(std::span<const uint8_t> bytes) {
    kes::BinaryReader reader(bytes);
    uint32_t magic = 0;
    // The magic is read first, and then the reader jumps to the end of the header, where the count
    // word starts. A file shorter than the header is refused before any text byte is compared.
    if (!reader.ReadU32(magic) || !reader.Seek(ENDGAME_DB_HEADER_SIZE)) return Refuse("the header is incomplete");
    if (magic != ENDGAME_DB_MAGIC) return Refuse("the magic number is wrong");
    for (int position : ENDGAME_DB_CHECKED_TEXT_POSITIONS)
        if (bytes[ENDGAME_DB_TEXT_OFFSET + position] != static_cast<uint8_t>(ENDGAME_DB_TEXT[position]))
            return Refuse("the header text is foreign");
    uint32_t count = 0;
    if (!reader.ReadU32(count)) return Refuse("the count is missing");
    // The count is stored as about 3/2 of the entry count, and the product is taken in 64 bits so
    // a large count cannot wrap. For example, a count of 5 announces 5 x 2 / 3 = 3 entries, which
    // need exactly 6 bytes after the count.
    const uint64_t announced = static_cast<uint64_t>(count) * 2 / 3;
    if (announced > static_cast<uint64_t>(ENDGAME_INDEX_COUNT))
        return Refuse("the count announces more entries than there are positions");
    // The length must match exactly. A short file is reported as truncated and a long one as
    // longer than its count.
    if (reader.Remaining() != announced * 2)
        return Refuse(reader.Remaining() < announced * 2 ? "the file is truncated"
                                                         : "the file is longer than its count");
    EndgameDbReadResult result;
    result.entries.resize(static_cast<std::size_t>(announced));
    for (EndgameDbEntry &entry : result.entries)
        reader.ReadU16(entry);
    result.ok = reader.Ok();
    return result;
}

std::vector<uint8_t> WriteEndgameDatabase(std::span<const EndgameDbEntry> entries) {
    kes::BinaryWriter writer;
    writer.WriteU32(ENDGAME_DB_MAGIC);
    writer.WriteU32(1);
    writer.WriteU32(1);
    writer.WriteU32(0);
    writer.WriteFixedString(ENDGAME_DB_NAME, ENDGAME_DB_NAME_WIDTH);
    writer.WriteFixedString(ENDGAME_DB_TEXT, ENDGAME_DB_TEXT_WIDTH);
    // E = count x 2 / 3; count = E x 3 / 2 rounded up gives E back.
    writer.WriteU32(static_cast<uint32_t>((entries.size() * 3 + 1) / 2));
    for (EndgameDbEntry entry : entries)
        writer.WriteU16(entry);
    return writer.Take();
}

// The endgame viewer's database, index and criteria.

void CViewerGame::BuildPlacementTable() {
    // Leaves the game with no entries, the default criteria, and an empty board whose key, piece
    // lists and counts are rebuilt from those empty cells.
    entries_.clear();
    largestDistance_ = 0;
    SetDefaultCriteria();
    matchingCount_ = 0;
    cells_.fill(EMPTY);
    ComputeKey();
    ResetPieceLists();
    RecountPieces();
}

bool CViewerGame::LoadDatabase() {
    return LoadDatabase(kes::DataFilePath(ENDGAME_DB_FILE_NAME));
}

bool CViewerGame::LoadDatabase(const std::filesystem::path &path) {
    databasePending_ = false;
    entries_.clear();
    databaseError_.clear();
    std::vector<uint8_t> bytes;
    std::string readError;
    // The size of a file whose entries cover every index, counted from ENDGAME_DB_ENTRIES_OFFSET.
    const std::size_t largest = ENDGAME_DB_ENTRIES_OFFSET + 2 * std::size_t(ENDGAME_INDEX_COUNT);
    EndgameDbReadResult result;
    if (kes::ReadFileBytes(path, bytes, readError, largest + 1))
        result = ReadEndgameDatabase(bytes);
    else
        result.error = EndgameDbErrorMessage();
    if (!result.ok) {
        databaseError_ = result.error;
        // The scan still runs on failure. Over the now empty entries it sets largestDistance_ and
        // matchingCount_ to 0, so no counts from an earlier database remain.
        ScanDatabase();
        return false;
    }
    entries_ = std::move(result.entries);
    ScanDatabase();
    return true;
}

void CViewerGame::SetDatabase(std::vector<EndgameDbEntry> entries) {
    databasePending_ = false;
    databaseError_.clear();
    // Entries beyond ENDGAME_INDEX_COUNT are cut off, since no index can reach them.
    if (entries.size() > static_cast<std::size_t>(ENDGAME_INDEX_COUNT)) entries.resize(ENDGAME_INDEX_COUNT);
    entries_ = std::move(entries);
    ScanDatabase();
}

EndgamePositionIndex CViewerGame::PositionIndex() const {
    const auto &black = pieceList_[0];
    const auto &red = pieceList_[1];
    const int redKing = red[KING_SLOT], rookSquare = red[0];
    // Returns -1 unless the red king, the red rook in slot 0 and all five black defenders in slots
    // 11..15 are on the board.
    if (redKing >= BOARD_SIZE || rookSquare >= BOARD_SIZE) return -1;
    for (int slot = 11; slot <= 15; ++slot)
        if (black[slot] >= BOARD_SIZE) return -1;
    const int kingColumn = redKing % 9 - 3;
    // Only a king on columns 3..5 is indexed, and only its column enters the index. SetupFromIndex
    // puts the king back on 84 or 85.
    if (kingColumn < 0 || kingColumn > 2) return -1;
    // A king on column 5 is mirrored to column 3: m maps column c to 8 - c in the same row. So
    // kingColumn & 1 is 0 for a side file and 1 for the centre.
    const bool mirror = kingColumn == 2;
    const auto m = [mirror](int square) { return mirror ? square - 2 * (square % 9) + 8 : square; };
    const int king = m(black[15]);
    const int elephants[2] = {m(black[11]), m(black[12])};
    const int advisors[2] = {m(black[13]), m(black[14])};
    // Each pair is sorted, so the word does not depend on which slot holds which elephant or
    // advisor.
    const uint32_t word =
        PackDefenderPlacement(std::min(advisors[0], advisors[1]), std::max(advisors[0], advisors[1]),
                              std::min(elephants[0], elephants[1]), std::max(elephants[0], elephants[1]), king);
    const int placement = FindDefenderPlacement(word);
    if (placement < 0) return -1;
    const int rook = m(rookSquare);
    int rookNumber;
    // In rows 0..4 the rook's number is its rank among the 40 squares left free by the five
    // defenders. In rows 5..9 only its column counts, as 40 + column, so a rook on 63 (column 0)
    // gets 40.
    if (rook < 45) {
        rookNumber = rook;
        for (int square : {king, elephants[0], elephants[1], advisors[0], advisors[1]})
            if (square < rook) --rookNumber;
    } else {
        rookNumber = 40 + rook % 9;
    }
    return ((kingColumn & 1) + 2 * rookNumber) * ENDGAME_PLACEMENT_COUNT + placement;
}

void CViewerGame::PlacePiece(int square, uint32_t piece) {
    cells_[square] = piece;
    // Only the cell and the key change here. The callers fill the piece lists and recount the
    // pieces themselves.
    key_ ^= PieceKey(piece, square);
}

void CViewerGame::SetupFromIndex(EndgamePositionIndex index) {
    cells_.fill(EMPTY);
    ResetPieceLists();
    key_ = 0;
    // An index out of range leaves an empty board with key 0.
    if (index < 0 || index >= ENDGAME_INDEX_COUNT) {
        RecountPieces();
        return;
    }
    const int rookNumber = index / (2 * ENDGAME_PLACEMENT_COUNT);
    const int kingBit = (index % (2 * ENDGAME_PLACEMENT_COUNT)) / ENDGAME_PLACEMENT_COUNT;
    const uint32_t word = DEFENDER_PLACEMENTS[index % ENDGAME_PLACEMENT_COUNT];
    auto &black = pieceList_[0];
    auto &red = pieceList_[1];
    red[KING_SLOT] = static_cast<uint8_t>(84 + kingBit);
    // The word unpacks in 6-bit fields: the king in bits 0..5, the elephants at 6 and 12, the
    // advisors at 18 and 24.
    black[15] = static_cast<uint8_t>(word & 63);
    black[11] = static_cast<uint8_t>((word >> 6) & 63);
    black[12] = static_cast<uint8_t>((word >> 12) & 63);
    black[13] = static_cast<uint8_t>((word >> 18) & 63);
    black[14] = static_cast<uint8_t>((word >> 24) & 63);
    PlacePiece(red[KING_SLOT], SIDE_RED | KING);
    for (int slot = 11; slot <= 15; ++slot)
        PlacePiece(black[slot], SIDE_BLACK | SlotType(slot));
    int rook = -1;
    // Rook numbers 40..48 go back to row 5 at square 45 + column. Any other number picks the n-th
    // empty square of 0..44, which is why the defenders must be placed before the search.
    if (rookNumber >= 40) {
        rook = rookNumber + 5;
    } else {
        for (int square = 0, n = 0; square < 45; ++square) {
            if (cells_[square] != EMPTY) continue;
            if (n++ == rookNumber) {
                rook = square;
                break;
            }
        }
    }
    red[0] = static_cast<uint8_t>(rook);
    PlacePiece(rook, SIDE_RED | ROOK);
    RecountPieces();
}

void CViewerGame::SetDefaultCriteria() {
    // A default range of 20..34 plies, with every elephant and advisor point ticked, so neither
    // set of points restricts anything.
    fromPlies_ = 20;
    toPlies_ = 34;
    elephantPoints_.fill(true);
    advisorPoints_.fill(true);
}

void CViewerGame::SetRange(uint32_t fromPlies, uint32_t toPlies) {
    fromPlies_ = fromPlies;
    // The range is stored as given: it is not reordered and the matches are not recounted.
    toPlies_ = toPlies;
}

void CViewerGame::ScanDatabase() {
    largestDistance_ = 0;
    int matching = 0;
    for (int i = 0; i < EntryCount(); ++i) {
        const EndgameDbEntry entry = entries_[i];
        // Entries equal to ENDGAME_NO_POSITION or 0 are skipped. The largest distance covers wins
        // with either side to move.
        if (entry == ENDGAME_NO_POSITION || entry == 0) continue;
        for (EndgameValue value : {RedToMoveValue(entry), BlackToMoveValue(entry)})
            if (IsEndgameWin(value)) largestDistance_ = std::max(largestDistance_, EndgameDistance(value));
        if (MeetsCriteria(i)) ++matching;
    }
    matchingCount_ = matching;
}

bool CViewerGame::MeetsCriteria(EndgamePositionIndex index) const {
    // Only the red-to-move value decides whether an entry matches.
    if (index < 0 || index >= EntryCount()) return false;
    // Draws have no distance; they never meet a range.
    const EndgameValue value = RedToMoveValue(entries_[index]);
    if (!IsEndgameWin(value)) return false;
    const uint32_t distance = EndgameDistance(value);
    if (distance < fromPlies_ || distance > toPlies_) return false;
    const int elephantTicks = static_cast<int>(std::count(elephantPoints_.begin(), elephantPoints_.end(), true));
    const int advisorTicks = static_cast<int>(std::count(advisorPoints_.begin(), advisorPoints_.end(), true));
    const uint32_t word = DEFENDER_PLACEMENTS[index % ENDGAME_PLACEMENT_COUNT];
    // With one point ticked a piece must stand on it; with more, both pieces must stand on ticked points.
    const auto passes = [](int ticks, int points, int onTicked) {
        // No ticks or all ticks means no restriction. With 2 of 7 elephant points ticked and one
        // elephant on them, onTicked is 1 and ticks is 2, so the entry fails.
        if (ticks == 0 || ticks == points) return true;
        return onTicked == 2 || (onTicked == 1 && ticks == 1);
    };
    int elephantsOnTicked = 0, advisorsOnTicked = 0;
    for (int i = 0; i < 7; ++i)
        if (elephantPoints_[i])
            for (int shift : {6, 12})
                elephantsOnTicked += static_cast<int>((word >> shift) & 63) == ELEPHANT_POINTS[i];
    for (int i = 0; i < 5; ++i)
        if (advisorPoints_[i])
            for (int shift : {18, 24})
                advisorsOnTicked += static_cast<int>((word >> shift) & 63) == ADVISOR_POINTS[i];
    return passes(elephantTicks, 7, elephantsOnTicked) && passes(advisorTicks, 5, advisorsOnTicked);
}

int CViewerGame::ApplyCriteria(uint32_t fromMoves, uint32_t toMoves, const std::array<bool, 7> &elephantPoints,
                               const std::array<bool, 5> &advisorPoints) {
    elephantPoints_ = elephantPoints;
    advisorPoints_ = advisorPoints;
    // Plies in 64 bits, so a huge number of moves cannot wrap into a small range.
    const auto plies = [](uint32_t moves) {
        // Moves are doubled to plies and capped at UINT32_MAX. For example, moves 17 and 10 give a
        // range of 20..34 plies, because the bounds are swapped into order first.
        return static_cast<uint32_t>(std::min<uint64_t>(uint64_t(moves) * 2, UINT32_MAX));
    };
    fromPlies_ = plies(std::min(fromMoves, toMoves));
    toPlies_ = plies(std::max(fromMoves, toMoves));
    ScanDatabase();
    // Selection restarts at the first matching position, and the result of SelectPosition is
    // returned.
    positionNumber_ = 0;
    return SelectPosition(0);
}
