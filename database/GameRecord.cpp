#include "database/GameRecord.h"

#include "engine/OpeningNames.h"
#include "engine/Position.h"
#include "engine/PositionKeys.h"
#include "game/Game.h"
#include "game/GameFile.h"
#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/TextHelpers.h"

#include <algorithm>

static_assert(GameRecord::MAX_STORED_MOVES == MAX_LOADED_PLIES);

namespace {

int ValidRemark(int code) {
    return code >= 0 && code < REMARK_CODE_COUNT ? code : 0;
}

// The signed byte sum of [begin, end).
int32_t ByteSum(const std::vector<uint8_t> &bytes, std::size_t begin, std::size_t end) {
    uint32_t sum = 0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[i])));
    return static_cast<int32_t>(sum);
}

// A replay of stored moves on a board: a move fits when its squares are on the board, it starts on a piece
// of the side to move (the first move sets the side) and does not capture a piece of its own side. The
// encoders store the moves that fit and the decoder reads only such moves, so every record they write
// reads back. The replay also names the opening, unless it is made without (the decoder needs no name).
class MoveReplay {
public:
    explicit MoveReplay(const Board &start, bool namesOpening = true)
        : board(start), key(namesOpening ? ComputeBoardKey(start) : 0), namesOpening(namesOpening) {}

    // Null when the move fits (and is made), else why not.
    const char *Play(MoveCode move) {
        const int from = MoveFrom(move);
        const int to = MoveTo(move);
        if (from >= BOARD_SIZE || to >= BOARD_SIZE) return "a square is off the board";
        const PieceCode piece = board[from];
        if (piece == EMPTY) return "it starts on an empty square";
        if (made == 0) side = PieceSideOf(piece);
        if (PieceSideOf(piece) != side) return "it moves a piece of the side that is not to move";
        const PieceCode captured = board[to];
        if (captured != EMPTY && PieceSideOf(captured) == side) return "it captures a piece of its own side";
        board[to] = piece;
        board[from] = EMPTY;
        side = OtherSide(side);
        ++made;
        if (namesOpening) {
            key ^= ZOBRIST_KEYS[ZobristKind(piece)][from] ^ ZOBRIST_KEYS[ZobristKind(piece)][to] ^
                   ZOBRIST_KEYS[ZobristKind(captured)][to];
            if (const int index = GetOpeningIndex(key); index >= 0) openingIndex = index;
        }
        return nullptr;
    }

    int OpeningIndex() const { return openingIndex; }

private:
    Board board;
    PositionKey key;
    int side = SIDE_RED;
    int made = 0;
    int openingIndex = -1;
    bool namesOpening;
};

// The parts that both encoders share: the front up to the 224 byte, the moves, the end and check word 1.
class RecordBuilder {
public:
    explicit RecordBuilder(const Board &start) : replay(start) {}

    void WriteFront(const CGameHeader &header, const Board *startBoard, uint32_t plyCount) {
        out.WriteU32(0);
        out.WriteU32(0);
        out.WriteU8(GameRecord::TAG_RECORD);
        header.WriteRecordBlock(out);
        const std::string_view comment = TextBeforeZero(header.comment);
        if (!comment.empty()) {
            out.WriteU8(GameRecord::TAG_COMMENT);
            out.WriteZString(comment);
        }
        if (startBoard) {
            out.WriteU8(GameRecord::TAG_BOARD);
            for (PieceCode cell : *startBoard)
                out.WriteU32(cell & PIECE_LOW_BITS);
        }
        out.WriteU8(GameRecord::TAG_PLY_COUNT);
        out.WriteU32(plyCount);
        movesStart = out.Size();
        out.WriteU8(GameRecord::TAG_MOVES);
    }

    // Why the move does not fit the board (nothing is written then), or empty.
    std::string WriteMove(MoveCode move, RemarkCode remark, const std::string &comment) {
        move &= MOVE_MASK;
        if (const char *why = replay.Play(move)) return why;
        const uint16_t packed = GameRecord::PackMove(MoveFrom(move), MoveTo(move));
        out.WriteU16(packed);
        if (written < 2) encoded.firstTwoMovesKey |= uint32_t(packed) << (16 * written);
        ++written;
        if (const int code = ValidRemark(remark); code != 0) {
            out.WriteU8(GameRecord::TAG_REMARK);
            out.WriteU32(uint32_t(code));
        }
        const std::string_view text = TextBeforeZero(comment);
        if (!text.empty()) {
            out.WriteU8(GameRecord::TAG_COMMENT);
            out.WriteZString(text);
        }
        return {};
    }

    // Ends the record; check word 1 = S | M, with M from the 21st ply's move (when there is one).
    bool Finish(MoveCode twentyFirst, bool checkSum, EncodedGame &result, std::string &error) {
        const std::size_t movesEnd = out.Size();
        out.WriteU8(GameRecord::TAG_END);
        out.WriteU8(0);
        if (out.Size() > GameRecord::MAX_SIZE) {
            error = "The game is too long for the database: its record would take " + std::to_string(out.Size()) +
                    " bytes, more than " + std::to_string(GameRecord::MAX_SIZE) + ".";
            return false;
        }
        const int32_t s = ByteSum(out.Data(), movesStart, movesEnd);
        out.PatchU32(4, uint32_t(s) | (twentyFirst & MOVE_MASK) << 16);
        if (checkSum) out.PatchU32(0, uint32_t(ByteSum(out.Data(), 8, out.Size())));
        encoded.bytes = out.Take();
        encoded.openingIndex = replay.OpeningIndex();
        result = std::move(encoded);
        return true;
    }

private:
    kes::BinaryWriter out;
    MoveReplay replay;
    EncodedGame encoded;
    std::size_t movesStart = 0;
    int written = 0;
};

std::string TooManyMoves(int count) {
    return "The game has " + std::to_string(count) + " moves; a game holds at most " +
           std::to_string(GameRecord::MAX_STORED_MOVES) + ".";
}

std::string MoveDoesNotFit(int index, const std::string &why) {
    return "Move " + std::to_string(index + 1) + " of the game does not fit the board: " + why + ".";
}

} // namespace

int FindOpeningIndex(const Board &start, std::span<const MoveCode> moves) {
    MoveReplay replay(start);
    for (MoveCode move : moves) {
        if (replay.Play(move & MOVE_MASK)) break;
    }
    return replay.OpeningIndex();
}

bool EncodeGameFile(const CGameFile &file, EncodedGame &encoded, std::string &error) {
    const bool standard = IsInitialBoard(file.board) && file.startSide == SIDE_RED;
    if (file.moveCount <= 0 && IsInitialBoard(file.board)) {
        error = "The game has no moves.";
        return false;
    }
    const int count = std::max(file.moveCount, 0);
    if (count > GameRecord::MAX_STORED_MOVES) {
        error = TooManyMoves(count);
        return false;
    }
    RecordBuilder builder(file.board);
    builder.WriteFront(file.header, standard ? nullptr : &file.board, uint32_t(count));
    static const std::string noComment;
    for (int i = 0; i < count; ++i) {
        const RemarkCode remark = i < static_cast<int>(file.remarkList.size()) ? file.remarkList[i] : file.remarks[i];
        const std::string &comment = i < static_cast<int>(file.comments.size()) ? file.comments[i] : noComment;
        if (const std::string why = builder.WriteMove(file.moves[i] & MOVE_MASK, remark, comment); !why.empty()) {
            error = MoveDoesNotFit(i, why);
            return false;
        }
    }
    const MoveCode twentyFirst = count > 20 ? file.moves[20] : 0;
    return builder.Finish(twentyFirst, false, encoded, error);
}

bool EncodePlayedGame(const CPosition &position, const CGameHeader &header, std::span<const PlyRecord> plies,
                      EncodedGame &encoded, std::string &error) {
    const int count = std::clamp(position.lastEntry, 0, HISTORY_SIZE);
    if (count == 0) {
        error = "The game has no moves.";
        return false;
    }
    // The board before the first move: the current board with the plies up to the current one taken back.
    Board start = position.board;
    for (int i = std::min(position.currentEntry, count) - 1; i >= 0; --i) {
        const HistoryEntry &entry = position.history[i];
        const int from = MoveFrom(entry.move);
        const int to = MoveTo(entry.move);
        if (from >= BOARD_SIZE || to >= BOARD_SIZE) continue;
        start[from] = entry.movingPiece;
        start[to] = entry.capturedPiece;
    }
    // A result marker may close the moves; it counts as a ply but is not stored.
    const bool closed = IsResultMarker(position.history[count - 1].move & MOVE_MASK);
    const int moves = closed ? count - 1 : count;
    if (moves > GameRecord::MAX_STORED_MOVES) {
        error = TooManyMoves(moves);
        return false;
    }
    // The record names the players as the game's text does: the engine's side by the engine's name (its name
    // field may be empty, or still hold the human who played that side before).
    CGameHeader named = header;
    for (int side : {BLACK_INDEX, RED_INDEX})
        named.name[side] = header.DisplayName(side);
    RecordBuilder builder(start);
    builder.WriteFront(named, position.standardStart ? nullptr : &start, uint32_t(count));
    static const std::string noComment;
    for (int i = 0; i < moves; ++i) {
        const bool hasRecord = i < static_cast<int>(plies.size());
        if (const std::string why = builder.WriteMove(position.history[i].move, hasRecord ? plies[i].remark : 0,
                                                      hasRecord ? plies[i].comment : noComment);
            !why.empty()) {
            error = MoveDoesNotFit(i, why);
            return false;
        }
    }
    const MoveCode twentyFirst = count >= 21 ? position.history[20].move : 0;
    return builder.Finish(twentyFirst, true, encoded, error);
}

bool ReadRecordLayout(std::span<const uint8_t> record, RecordLayout &layout, std::string &error) {
    layout = RecordLayout();
    if (record.size() < GameRecord::HEADER_BLOCK_START + 5 || record[8] != GameRecord::TAG_RECORD ||
        record[9] != GameRecord::TAG_HEADER) {
        error = "The record does not begin as a game record.";
        return false;
    }
    kes::BinaryReader in(record);
    in.Seek(GameRecord::HEADER_BLOCK_START + 1);
    in.ReadU32(layout.headerLength);
    if (layout.headerLength < 5 || layout.headerLength > record.size() - GameRecord::HEADER_BLOCK_START) {
        error = "The record's header block does not fit the record.";
        return false;
    }
    in.Seek(GameRecord::HEADER_BLOCK_START + layout.headerLength);
    uint8_t tag = 0;
    while (in.ReadU8(tag)) {
        if (tag == GameRecord::TAG_COMMENT) {
            layout.hasComment = true;
            layout.commentStart = in.Position();
            std::string skipped;
            if (!in.ReadZString(skipped)) break;
        } else if (tag == GameRecord::TAG_BOARD) {
            layout.hasBoard = true;
            layout.boardStart = in.Position();
            if (!in.Skip(BOARD_SIZE * 4)) break;
        } else if (tag == GameRecord::TAG_PLY_COUNT) {
            if (!in.ReadU32(layout.plyCount)) break;
        } else if (tag == GameRecord::TAG_MOVES) {
            layout.movesStart = in.Position();
            return true;
        } else {
            error = "The record has no move section.";
            return false;
        }
    }
    error = "The record ends before its move section.";
    return false;
}

namespace {

// The start board of a record: each cell an empty cell or a well-formed piece, rebuilt from its type and
// side; the whole a valid setup.
bool ReadStartBoard(std::span<const uint8_t> record, std::size_t start, Board &board, std::string &error) {
    kes::BinaryReader in(record);
    in.Seek(start);
    for (int square = 0; square < BOARD_SIZE; ++square) {
        uint32_t cell = EMPTY;
        in.ReadU32(cell);
        if ((cell & 7) == EMPTY && PieceSideOf(cell) == 0) {
            board[square] = EMPTY;
        } else if (IsWellFormedPiece(cell & PIECE_LOW_BITS)) {
            board[square] = MakePieceCode(PieceSideOf(cell), PieceTypeOf(cell));
        } else {
            error =
                "The record's start position holds a cell that is no piece (square " + std::to_string(square) + ").";
            return false;
        }
    }
    if (!in.Ok() || !IsValidSetup(board)) {
        error = "The record's start position is not a valid position.";
        return false;
    }
    return true;
}

} // namespace

bool DecodeGameRecord(std::span<const uint8_t> record, CGameFile &file, std::string &error) {
    file.Reset();
    if (record.size() > GameRecord::MAX_SIZE) record = record.first(GameRecord::MAX_SIZE);
    RecordLayout layout;
    if (!ReadRecordLayout(record, layout, error)) return false;
    file.header.ReadRecordBlock(record.subspan(8, GameRecord::HEADER_BLOCK_START + layout.headerLength - 8));
    kes::BinaryReader in(record);
    if (layout.hasComment) {
        in.Seek(layout.commentStart);
        in.ReadZString(file.header.comment);
    }
    if (layout.hasBoard && !ReadStartBoard(record, layout.boardStart, file.board, error)) {
        file.Reset();
        return false;
    }

    MoveReplay replay(file.board, false);
    // The moves read so far are kept; the rest cannot be read.
    bool stopped = false;
    const auto stop = [&](const std::string &why) {
        error = "The record is damaged: " + why;
        file.errorCount = 1;
        stopped = true;
    };
    // The move section is read byte by byte from the record; remarks and comments through the reader.
    std::size_t at = layout.movesStart;
    while (!stopped && at < record.size()) {
        const int count = file.moveCount;
        const uint8_t low = record[at++];
        if (low == GameRecord::TAG_END) break;
        if (low == GameRecord::TAG_REMARK) {
            uint32_t code = 0;
            in.Seek(at);
            if (!in.ReadU32(code)) {
                stop("a remark is cut off by the end of the record.");
                break;
            }
            at = in.Position();
            if (count > 0) {
                const RemarkCode remark = code < REMARK_CODE_COUNT ? static_cast<RemarkCode>(code) : 0;
                file.remarks[count - 1] = remark;
                file.remarkList[count - 1] = remark;
            }
            continue;
        }
        if (low == GameRecord::TAG_COMMENT) {
            std::string comment;
            in.Seek(at);
            if (!in.ReadZString(comment)) {
                stop("a comment is cut off by the end of the record.");
                break;
            }
            at = in.Position();
            if (count > 0) file.comments[count - 1] = std::move(comment);
            continue;
        }
        if (at == record.size()) {
            stop("a move is cut off by the end of the record.");
            break;
        }
        const uint8_t high = record[at++];
        // A square above 89 belongs to no move: the moves end there.
        if (high >= BOARD_SIZE || low >= BOARD_SIZE) break;
        if (count == GAME_FILE_MAX_MOVES) {
            stop("it holds more than " + std::to_string(GAME_FILE_MAX_MOVES) + " moves; the first " +
                 std::to_string(GAME_FILE_MAX_MOVES) + " were read.");
            break;
        }
        const MoveCode move = MakeMoveCode(high, low);
        if (const char *why = replay.Play(move)) {
            stop("move " + std::to_string(count + 1) + " does not fit the board: " + why +
                 "; the moves before it were read.");
            break;
        }
        file.moves[count] = move;
        file.moveCount = count + 1;
        file.remarkList.push_back(0);
        file.comments.emplace_back();
    }
    if (file.moveCount > 0) file.startSide = PieceSideOf(file.board[MoveFrom(file.moves[0])]);
    file.sideToMove = file.startSide;
    return true;
}
