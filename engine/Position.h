#pragma once

#include "engine/Occupancy.h"
#include "engine/PositionKeys.h"
#include "engine/Types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

class COpeningBook;

// Bits of ALLOWED_SQUARES for each piece group.
constexpr std::array<uint32_t, 7> ALLOWED_SQUARE_BITS = {1, 1, 1, 8, 4, 2, 16};

constexpr std::array<int, 7> BLACK_ELEPHANT_POINTS = {2, 6, 18, 22, 26, 38, 42};
constexpr std::array<int, 7> RED_ELEPHANT_POINTS = {47, 51, 63, 67, 71, 83, 87};
constexpr std::array<int, 5> BLACK_ADVISOR_POINTS = {3, 5, 13, 21, 23};
constexpr std::array<int, 5> RED_ADVISOR_POINTS = {66, 68, 76, 84, 86};

// The nine black palace squares, then the nine red ones.
constexpr std::array<int, 18> PALACE_SQUARES = {3,  4,  5,  12, 13, 14, 21, 22, 23, //
                                                66, 67, 68, 75, 76, 77, 84, 85, 86};

namespace detail {

constexpr PieceCode PieceFromLetter(char letter) {
    constexpr std::string_view letters = "rcnpeak";
    for (int type = 0; type < 7; ++type) {
        if (letters[type] == letter) return MakePieceCode(SIDE_BLACK, type);
        if (letters[type] - 'a' + 'A' == letter) return MakePieceCode(SIDE_RED, type);
    }
    return EMPTY;
}

constexpr Board BoardFromRows(const std::array<std::string_view, 10> &rows) {
    Board board{};
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 9; ++column)
            board[row * 9 + column] = PieceFromLetter(rows[row][column]);
    return board;
}

constexpr bool Contains(std::span<const int> squares, int square) {
    for (int s : squares)
        if (s == square) return true;
    return false;
}

constexpr std::array<std::array<uint32_t, BOARD_SIZE>, 2> BuildAllowedSquares() {
    std::array<std::array<uint32_t, BOARD_SIZE>, 2> table{};
    for (int square = 0; square < BOARD_SIZE; ++square) {
        int row = SquareRow(square);
        int column = SquareColumn(square);
        for (int index = 0; index < 2; ++index) {
            bool red = index == 1;
            uint32_t bits = 1;
            bool ownHalf = red ? row >= 5 : row <= 4;
            bool nearRiver = red ? (row == 5 || row == 6) : (row == 3 || row == 4);
            if (!ownHalf || (nearRiver && column % 2 == 0)) bits |= 8;
            if (Contains(red ? std::span<const int>(RED_ELEPHANT_POINTS) : std::span<const int>(BLACK_ELEPHANT_POINTS),
                         square))
                bits |= 4;
            if (Contains(red ? std::span<const int>(RED_ADVISOR_POINTS) : std::span<const int>(BLACK_ADVISOR_POINTS),
                         square))
                bits |= 2;
            if (Contains(std::span<const int>(PALACE_SQUARES).subspan(red ? 9 : 0, 9), square)) bits |= 16;
            table[index][square] = bits;
        }
    }
    return table;
}

} // namespace detail

// The initial setup without slot bits: lower case black, upper case red.
constexpr Board INITIAL_BOARD = detail::BoardFromRows({
    "rneakaenr",
    ".........",
    ".c.....c.",
    "p.p.p.p.p",
    ".........",
    ".........",
    "P.P.P.P.P",
    ".C.....C.",
    ".........",
    "RNEAKAENR",
});

// By side index and square: the groups of ALLOWED_SQUARE_BITS that may stand there.
constexpr std::array<std::array<uint32_t, BOARD_SIZE>, 2> ALLOWED_SQUARES = detail::BuildAllowedSquares();

void CopyInitialBoard(std::span<PieceCode, BOARD_SIZE> board);
// True when the board equals the initial setup, slot bits ignored.
bool IsInitialBoard(std::span<const PieceCode, BOARD_SIZE> board);
// Side bits exactly one side, type 0..6, and exactly that side's kind bit in bits 5-18.
bool IsWellFormedPiece(PieceCode code);
bool IsPieceAllowedOnSquare(PieceCode piece, int square);
bool IsValidSetup(std::span<const PieceCode, BOARD_SIZE> board);

// A Xiangqi position: board, side to move, piece lists, counts, history with a redo tail, keys and the
// move-list area of the generators.
class CPosition {
public:
    CPosition();
    virtual ~CPosition();

    void ClearPieceCounts();
    // The initial setup, red to move, history emptied (its entries are not reset).
    void SetInitialPosition();
    // Installs a set-up board: refused (false, nothing changed) unless IsValidSetup holds. Rebuilds the lists,
    // counts and keys; the standard-start flag is set when the current entry is 0, red is to move and the
    // board is the initial setup. The side to move and the history are left to the caller.
    bool SetupFromBoard(std::span<const PieceCode, BOARD_SIZE> newBoard);
    // Also computes the occupancy masks.
    void BuildPieceLists();
    void ComputeKeys();
    // The occupancy masks from the board, after a direct change of `board`.
    void ComputeOccupancy();
    bool IsOccupancyConsistent() const;
    // Keeps the occupancy masks when `mover` goes from `from` to `to` in place, taking `captured` (EMPTY for
    // none); the same call with the same words takes the move back.
    void MoveOccupancy(PieceCode mover, int from, int to, PieceCode captured) {
        const SquareLines &f = SQUARE_LINES[from];
        const SquareLines &t = SQUARE_LINES[to];
        auto &moverRows = sideRows[SideIndex(PieceSideOf(mover))];
        moverRows[f.row + ROW_PAD] ^= f.rowBit;
        columnOccupancy[f.column] ^= f.columnBit;
        moverRows[t.row + ROW_PAD] ^= t.rowBit;
        if (captured == EMPTY)
            columnOccupancy[t.column] ^= t.columnBit;
        else
            sideRows[SideIndex(PieceSideOf(captured))][t.row + ROW_PAD] ^= t.rowBit;
    }
    // The occupied squares of a row (bit `column`), and a side's (by side index) with two empty rows before and
    // after the board: rows[-2] to rows[11] may be read.
    uint32_t RowOccupancy(int row) const { return sideRows[0][row + ROW_PAD] | sideRows[1][row + ROW_PAD]; }
    const uint16_t *SideRows(int index) const { return sideRows[index].data() + ROW_PAD; }

    // Makes a move at the current history entry: board, piece lists, counts, keys; the entry receives the
    // move, both pieces and both keys before the move (its check flags and clock stay as they are). The side
    // words and the last entry are not touched. False, with nothing changed, when the history is full or the
    // move does not start on a piece.
    bool MakeMove(MoveCode move);
    // Takes back the entry before the current one (a result marker only moves the current entry back).
    // False at the start of the history.
    bool TakeBackMove();
    // Re-makes the entry at the current one: 1 for a move, 0 for a result marker or at the last entry.
    int RedoMove();
    // MakeMove and TakeBackMove without their tests, for callers that know the move starts on a piece of the
    // board with the history not full, and that the entry taken back is a move.
    void MakeMoveUnchecked(MoveCode move);
    void TakeBackMoveUnchecked();

    // Movement rules.
    bool IsPseudoLegalMove(int from, int to, int side) const;
    // Fills list `list` with the side's pseudo-legal moves (score 0) and returns their number.
    int GeneratePseudoLegalMoves(int side, int list);
    // True when the king of `side` is attacked (facing kings included). False when that side has no king.
    bool IsInCheck(int side) const;
    // True when a piece of `bySide` attacks the square. A pawn directly beside the square counts as attacking
    // it even before crossing the river; on king squares that makes no difference.
    bool IsSquareAttacked(int square, int bySide) const;
    // After a move from-to has been made: is the king of `kingSide` now attacked? Only the lines through from
    // and to are examined, so the answer is exact only when that king was not attacked before the move.
    bool IsKingAttackedAfterMove(int from, int to, int kingSide) const;

    // Legal moves with the repetition rules (strict 1 for the engine's own choices), into list `list`;
    // returns the list's end bound (the count for list 1). No moves when the history is full.
    int GenerateLegalMoves(int side, int list, int strict);
    // The same list without the repetition rules: the movement rules and the own king's safety only, for
    // replaying stored games.
    int GenerateSafeMoves(int side, int list);
    // The side's moves that lead to a position of the book for that side (mirror 1 also accepts the
    // mirrored board), in generation order, into list `list`; returns their number. Repetitions and moves that
    // bring a piece back to a square it left within the last 9 plies are left out, and so is a move that
    // leaves the own king attacked. No moves when the history is full.
    int GenerateBookMoves(int side, int list, int mirror, const COpeningBook &book);

    // After a move: the earlier occurrences of the current PositionKey since the last capture, counted up to
    // `limit`. The walk starts with the entry of the move just made and ignores the side to move.
    int CountRepetitions(int limit) const;

    // Piece counts by side index * 7 + type.
    std::array<uint32_t, 14> pieceCounts{};
    Board board{};
    // The occupied squares of `board`: bit `column` of sideRows[side index][ROW_PAD + row] for each side's pieces,
    // bit `row` of columnOccupancy[column] for all. Every writer of `board` keeps them (or calls ComputeOccupancy).
    static constexpr int ROW_PAD = 2;
    using SideRowMasks = std::array<std::array<uint16_t, BOARD_ROWS + 2 * ROW_PAD>, 2>;
    using ColumnMasks = std::array<uint16_t, BOARD_COLUMNS>;
    SideRowMasks sideRows{};
    ColumnMasks columnOccupancy{};
    int sideToMove = SIDE_RED;
    int otherSide = SIDE_BLACK;
    // Squares of the pieces by side index and slot; OFF_BOARD for a captured piece.
    std::array<std::array<int, PIECE_SLOTS>, 2> pieceLists{};
    MoveCode chosenMove = NO_MOVE;
    // 0 none, 2 opening book, 3 search, 4 forced.
    int choiceKind = 0;
    // 1 when the history starts at the initial setup with red to move.
    int standardStart = 1;
    std::array<HistoryEntry, HISTORY_SIZE> history{};
    // The entry the next move goes to; entries up to lastEntry form the redo tail.
    int currentEntry = 0;
    int lastEntry = 0;
    PositionKey positionKey = 0;
    StructureKey structureKey = 0;
    // List p occupies [listBounds[p], listBounds[p + 1]).
    std::array<MoveListEntry, MOVE_LIST_SIZE> moveList{};
    std::array<int, LIST_BOUND_COUNT> listBounds{};

    int KingSquare(int side) const { return pieceLists[SideIndex(side)][KING_SLOT]; }
    uint32_t PieceCount(int side, int type) const { return pieceCounts[SideIndex(side) * 7 + type]; }

private:
    template <int SIDE> bool IsInCheckOf() const;
    template <int BY> bool IsSquareAttackedBy(int square) const;
    template <int SIDE> bool IsKingAttackedAfterMoveOf(int from, int to) const;
    template <int STEP, typename FirstAttacks>
    bool RayAttacks(int square, PieceCode cannonBit, FirstAttacks &&firstAttacks) const;
    // Checks along the king's column toward the enemy (`forward`) and toward its own back rank (`backward`).
    template <int SIDE> bool ScanKingColumn(int king, bool forward, bool backward) const;
    template <int SIDE, int STEP> bool ScanKingRow(int king) const;
    template <int SIDE> bool KnightChecks(int king) const;
    int FindPalaceKing(int side) const;
    static void OccupancyOf(const Board &board, SideRowMasks &rows, ColumnMasks &columns);
    bool ReturnsToSquareJustLeft() const;
    int FilterLegalMoves(int side, int list, int strict, bool repetitionRules);
    void RemoveListEntry(int list, int index);
    template <typename Drop> void DropMadeMoves(int list, Drop &&drop);
    bool IsListRoom(int list) const { return list >= 0 && list + 2 < LIST_BOUND_COUNT; }
    bool AppendMove(int list, MoveCode move);
};

// The move and its take-back are defined here so that the search's make and unmake inline them.
inline bool CPosition::MakeMove(MoveCode move) {
    int from = MoveFrom(move);
    int to = MoveTo(move);
    if (currentEntry < 0 || currentEntry >= HISTORY_SIZE || from >= BOARD_SIZE || to >= BOARD_SIZE || from == to)
        return false;
    PieceCode mover = board[from];
    if (mover == EMPTY || PieceTypeOf(mover) > KING) return false;
    MakeMoveUnchecked(move);
    return true;
}

inline void CPosition::MakeMoveUnchecked(MoveCode move) {
    int from = MoveFrom(move);
    int to = MoveTo(move);
    PieceCode mover = board[from];
    PieceCode captured = board[to];

    HistoryEntry &entry = history[currentEntry];
    entry.move = move & MOVE_MASK;
    entry.movingPiece = mover;
    entry.capturedPiece = captured;
    entry.positionKeyBefore = positionKey;
    entry.structureKeyBefore = structureKey;

    const auto &moverKeys = ZOBRIST_KEYS[ZobristKind(mover)];
    uint64_t moverDelta = moverKeys[from] ^ moverKeys[to];
    positionKey ^= moverDelta;
    if (IsStructurePiece(mover)) structureKey ^= moverDelta;
    if (captured != EMPTY) {
        uint64_t capturedKey = ZOBRIST_KEYS[ZobristKind(captured)][to];
        positionKey ^= capturedKey;
        if (IsStructurePiece(captured)) structureKey ^= capturedKey;
        pieceLists[SideIndex(PieceSideOf(captured))][PieceSlotOf(captured)] = OFF_BOARD;
        --pieceCounts[SideIndex(PieceSideOf(captured)) * 7 + PieceTypeOf(captured)];
    }
    board[from] = EMPTY;
    board[to] = mover;
    MoveOccupancy(mover, from, to, captured);
    pieceLists[SideIndex(PieceSideOf(mover))][PieceSlotOf(mover)] = to;
    ++currentEntry;
}

inline bool CPosition::TakeBackMove() {
    if (currentEntry <= 0) return false;
    const MoveCode move = history[currentEntry - 1].move;
    if (IsResultMarker(move) || MoveFrom(move) >= BOARD_SIZE || MoveTo(move) >= BOARD_SIZE) {
        --currentEntry;
        return true;
    }
    TakeBackMoveUnchecked();
    return true;
}

inline void CPosition::TakeBackMoveUnchecked() {
    --currentEntry;
    const HistoryEntry &entry = history[currentEntry];
    int from = MoveFrom(entry.move);
    int to = MoveTo(entry.move);
    positionKey = entry.positionKeyBefore;
    structureKey = entry.structureKeyBefore;
    PieceCode mover = entry.movingPiece;
    PieceCode captured = entry.capturedPiece;
    board[from] = mover;
    board[to] = captured;
    MoveOccupancy(mover, from, to, captured);
    pieceLists[SideIndex(PieceSideOf(mover))][PieceSlotOf(mover)] = from;
    if (captured != EMPTY) {
        pieceLists[SideIndex(PieceSideOf(captured))][PieceSlotOf(captured)] = to;
        ++pieceCounts[SideIndex(PieceSideOf(captured)) * 7 + PieceTypeOf(captured)];
    }
}
