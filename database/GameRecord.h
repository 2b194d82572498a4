#pragma once

#include "engine/Types.h"
#include "game/GameHeader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CGameFile;
class CPosition;
struct PlyRecord;

// The database game record: one game as at most 51200 bytes.
//
//   0  check word 0, 4  check word 1, 8  201, 9  header block (203, its length L, tagged fields),
//   9 + L  [226 game comment] [225 start board: 90 u32 cells] 223 ply count, 224,
//   per ply: u16 (from << 8) | to, [227 u32 remark code] [226 comment], then 202 0.
namespace GameRecord {

constexpr uint8_t TAG_RECORD = 201;
constexpr uint8_t TAG_END = 202;
constexpr uint8_t TAG_HEADER = 203;
constexpr uint8_t TAG_PLY_COUNT = 223;
constexpr uint8_t TAG_MOVES = 224;
constexpr uint8_t TAG_BOARD = 225;
constexpr uint8_t TAG_COMMENT = 226;
constexpr uint8_t TAG_REMARK = 227;
constexpr std::size_t HEADER_BLOCK_START = 9;
constexpr std::size_t MAX_SIZE = 51200;
// The most moves a stored game has: the most the game object loads, which keeps a history entry free for
// a closing result marker. The reader takes up to 1000 moves of a record made elsewhere.
constexpr int MAX_STORED_MOVES = HISTORY_SIZE - 1;

// The record's u16 form of a move, and back.
constexpr uint16_t PackMove(int from, int to) {
    return static_cast<uint16_t>(from << 8 | to);
}

} // namespace GameRecord

// An encoded game with the facts the games index keeps of it.
struct EncodedGame {
    std::vector<uint8_t> bytes;
    // The opening index of the last named position reached after a move, -1 when none.
    int openingIndex = -1;
    // The first move's record form in bits 0-15, the second's in bits 16-31.
    uint32_t firstTwoMovesKey = 0;
};

// Where the parts of a record lie, found by walking its structure.
struct RecordLayout {
    uint32_t headerLength = 0;
    // The value behind 223 (0 when the record has none) and the position of the first move.
    uint32_t plyCount = 0;
    std::size_t movesStart = 0;
    bool hasBoard = false;
    std::size_t boardStart = 0;
    bool hasComment = false;
    std::size_t commentStart = 0;
};

// Walks the record's front: 201 203, a header block that fits, the optional comment and board, and the
// 224 that starts the moves. False with the reason in `error` otherwise.
bool ReadRecordLayout(std::span<const uint8_t> record, RecordLayout &layout, std::string &error);

// Encodes a game read from a file. False (nothing to store) for a game without moves from the standard
// setup, a game with more than MAX_STORED_MOVES moves or a move that does not fit the board, and a game
// whose record would be longer than 51200 bytes.
bool EncodeGameFile(const CGameFile &file, EncodedGame &encoded, std::string &error);

// Encodes the game being played: the position with its history (every entry up to the last, the redo tail
// included; a closing result marker counts as a ply but is not stored as a move), its header (with the
// players' names as the game's text writes them) and ply records. False for a game without plies, with more than MAX_STORED_MOVES moves or a move that does not
// fit the board, and for one whose record would be longer than 51200 bytes.
bool EncodePlayedGame(const CPosition &position, const CGameHeader &header, std::span<const PlyRecord> plies,
                      EncodedGame &encoded, std::string &error);

// Decodes a record into a game file (reset first): header, comment, start board and start side, moves with
// their remarks and comments. False with the reason for a record that does not hold a readable game: a
// wrong start, a header block cut by the end, or a start board that is no valid setup. The moves are read
// as far as they can be: reading stops after 1000 moves, at a move whose pieces do not fit the board or at
// a move, remark or comment cut by the end; the game file's error count is then 1 and `error` says why.
bool DecodeGameRecord(std::span<const uint8_t> record, CGameFile &file, std::string &error);

// The opening index of the last named position reached after each move (by the moves' PositionKeys),
// -1 when none is named. Moves are (from << 7) | to; replay stops at a square off the board.
int FindOpeningIndex(const Board &start, std::span<const MoveCode> moves);
