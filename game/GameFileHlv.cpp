// The ".hlv" game file reader of CGameFile.
#include "game/GameFile.h"

#include "engine/Position.h"
#include "platform/BinaryReader.h"

#include <algorithm>

namespace {

constexpr uint32_t HLV_MAGIC = 6270;
constexpr uint32_t HLV_MAGIC_ALT = 6271;
constexpr int HLV_MOVE_SIZE = 6;

// The file's piece codes 0-6 as PieceType.
constexpr std::array<int, 7> HLV_PIECE_TYPES = {PAWN, ADVISOR, ELEPHANT, KNIGHT, CANNON, ROOK, KING};

// A counted text: a length byte below 255, or 255 and a 16-bit length below 65535, or 255, 65535 and a
// further 16-bit length; then the characters.
bool ReadCountedText(kes::BinaryReader &reader, std::string &text) {
    uint8_t shortLength = 0;
    if (!reader.ReadU8(shortLength)) return false;
    std::size_t length = shortLength;
    if (shortLength == 255) {
        uint16_t mid = 0;
        if (!reader.ReadU16(mid)) return false;
        length = mid;
        if (mid == 65535) {
            uint16_t longLength = 0;
            if (!reader.ReadU16(longLength)) return false;
            length = longLength;
        }
    }
    if (length > reader.Remaining()) return false;
    text.assign(length, '\0');
    return length == 0 || reader.ReadBytes(text.data(), length);
}

} // namespace

int CGameFile::ReadHlv(std::span<const uint8_t> bytes, bool /*preview*/) {
    kes::BinaryReader reader(bytes);
    uint32_t magic = 0;
    if (!reader.ReadU32(magic) || (magic != HLV_MAGIC && magic != HLV_MAGIC_ALT)) return 0;

    std::array<uint8_t, BOARD_SIZE> cells{};
    if (!reader.ReadBytes(cells.data(), cells.size())) return 0;
    for (int square = 0; square < BOARD_SIZE; ++square) {
        const int code = cells[square] & 7;
        board[square] = code == 7 ? PieceCode(EMPTY)
                                  : MakePieceCode((cells[square] & 16) ? SIDE_RED : SIDE_BLACK, HLV_PIECE_TYPES[code]);
    }
    if (!IsValidSetup(board)) ++errorCount;

    // From here on a short file keeps what was read and counts an error.
    formattedFlag = 1;
    if (!ReadCountedText(reader, header.name[0]) || !ReadCountedText(reader, header.name[1])) {
        ++errorCount;
        return 1;
    }
    int16_t current = 0;
    int16_t count = 0;
    uint8_t side = 0;
    if (!reader.Skip(6) || !reader.ReadI16(current) || !reader.ReadI16(count) || !reader.Skip(2) ||
        !reader.ReadU8(side) || !reader.Skip(10)) {
        ++errorCount;
        return 1;
    }

    // The move count as far as the moves are there and fit the game.
    int moveTotal = count;
    const int present = static_cast<int>(reader.Remaining() / HLV_MOVE_SIZE);
    if (moveTotal < 0 || moveTotal > GAME_FILE_MAX_MOVES || moveTotal > present) {
        ++errorCount;
        moveTotal = std::clamp(moveTotal, 0, std::min(GAME_FILE_MAX_MOVES, present));
    }
    for (int i = 0; i < moveTotal; ++i) {
        uint8_t record[HLV_MOVE_SIZE] = {};
        reader.ReadBytes(record, sizeof record);
        const int capturedCode = record[2] & 7;
        const uint32_t captured =
            capturedCode == 7 ? uint32_t(EMPTY) : uint32_t(HLV_PIECE_TYPES[capturedCode]) | (record[2] & 24u);
        // A square off the board stays off it (127), so that no later step takes it for a square.
        const auto square = [](uint8_t b) { return b < BOARD_SIZE ? int(b) : 127; };
        moves[i] = MakeMoveCode(square(record[0]), square(record[1])) | (captured << 16);
        if (record[0] >= BOARD_SIZE || record[1] >= BOARD_SIZE) ++errorCount;
    }
    moveCount = moveTotal;
    if (count != moveTotal) {
        // The rest of the file is not where the layout puts it; the comment cannot be found.
    } else if (!ReadCountedText(reader, header.comment)) {
        ++errorCount;
    }

    playedCount = current >= 0 && current <= moveCount ? current : 0;
    if (current < 0) ++errorCount;
    // The stored side moves at the stored board; the start side is that side turned back once per ply.
    if (side == SIDE_RED || side == SIDE_BLACK)
        startSide = playedCount % 2 == 0 ? side : OtherSide(side);
    else
        ++errorCount;
    sideToMove = startSide;
    return 1;
}

void CGameFile::TakeBackMoves() {
    for (int i = std::min(playedCount, moveCount) - 1; i >= 0; --i) {
        const int from = MoveFrom(moves[i] & MOVE_MASK);
        const int to = MoveTo(moves[i] & MOVE_MASK);
        if (from >= BOARD_SIZE || to >= BOARD_SIZE) continue;
        const PieceCode piece = board[to];
        if (piece == EMPTY) ++errorCount;
        board[from] = piece;
        const uint32_t captured = (moves[i] >> 16) & 0xFF;
        if (captured == EMPTY || (captured & 7) == EMPTY) {
            board[to] = EMPTY;
            continue;
        }
        // A captured piece belongs to the side that did not move; a file that says otherwise is corrected.
        int capturedSide = static_cast<int>(captured & 24);
        if (piece != EMPTY && capturedSide != OtherSide(PieceSideOf(piece))) {
            ++errorCount;
            capturedSide = OtherSide(PieceSideOf(piece));
        } else if (capturedSide != SIDE_RED && capturedSide != SIDE_BLACK) {
            ++errorCount;
            capturedSide = SIDE_BLACK;
        }
        board[to] = MakePieceCode(capturedSide, static_cast<int>(captured & 7));
    }
    playedCount = 0;
}
