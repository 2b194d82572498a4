/*
 * Keeps the viewer board and history consistent and answers the move questions of both viewers.
 * MakeMove and TakeBack change the cells, piece lists, piece counts and key in step, and each ply
 * stores its key before the move so that TakeBack can restore it. Neither of them swaps the side
 * to move, so every caller pairs them with SwapSide. The generators share one move buffer, whose
 * levels are sliced by bound_, and the legality filter tests each candidate by playing it and
 * taking it back. The mouse handlers lift a piece off cells_ while it is dragged and put it back
 * before anything else on release.
 */
#include "viewers/ViewerGame.h"

#include "engine/Position.h"
#include "engine/PositionKeys.h"

#include <algorithm>

namespace {

// Cell values are a side code ORed with a piece type in the low three bits, which is the split
// that IsValidPiece and PieceKey rely on.
constexpr uint32_t B_ROOK = SIDE_BLACK | ROOK, B_CANNON = SIDE_BLACK | CANNON, B_KNIGHT = SIDE_BLACK | KNIGHT,
                   B_PAWN = SIDE_BLACK | PAWN, B_ELEPHANT = SIDE_BLACK | ELEPHANT, B_ADVISOR = SIDE_BLACK | ADVISOR,
                   B_KING = SIDE_BLACK | KING;
constexpr uint32_t R_ROOK = SIDE_RED | ROOK, R_CANNON = SIDE_RED | CANNON, R_KNIGHT = SIDE_RED | KNIGHT,
                   R_PAWN = SIDE_RED | PAWN, R_ELEPHANT = SIDE_RED | ELEPHANT, R_ADVISOR = SIDE_RED | ADVISOR,
                   R_KING = SIDE_RED | KING;
// Row 0 is black's back rank and row 9 is red's, and square = row * 9 + column.
constexpr uint32_t E_ = EMPTY;

// clang-format off
constexpr std::array<uint32_t, BOARD_SIZE> VIEWER_START_BOARD = {
    B_ROOK, B_KNIGHT, B_ELEPHANT, B_ADVISOR, B_KING, B_ADVISOR, B_ELEPHANT, B_KNIGHT, B_ROOK,
    E_,     E_,       E_,         E_,        E_,     E_,        E_,         E_,       E_,
    E_,     B_CANNON, E_,         E_,        E_,     E_,        E_,         B_CANNON, E_,
    B_PAWN, E_,       B_PAWN,     E_,        B_PAWN, E_,        B_PAWN,     E_,       B_PAWN,
    E_,     E_,       E_,         E_,        E_,     E_,        E_,         E_,       E_,
    E_,     E_,       E_,         E_,        E_,     E_,        E_,         E_,       E_,
    R_PAWN, E_,       R_PAWN,     E_,        R_PAWN, E_,        R_PAWN,     E_,       R_PAWN,
    E_,     R_CANNON, E_,         E_,        E_,     E_,        E_,         R_CANNON, E_,
    E_,     E_,       E_,         E_,        E_,     E_,        E_,         E_,       E_,
    R_ROOK, R_KNIGHT, R_ELEPHANT, R_ADVISOR, R_KING, R_ADVISOR, R_ELEPHANT, R_KNIGHT, R_ROOK,
};
// clang-format on

struct ElephantMoves {
    // Only the first `count` entries of `to` are meaningful.
    int from;
    std::array<int, 4> to;
    int count;
};

// Each elephant square lists its diagonal two-step targets, and the blocking eye is the midpoint
// (from + to) / 2. For example, 22 to 2 has its eye on 12, and 67 to 87 has it on 77. No entry
// crosses between square 42 (row 4) and 47 (row 5), so no river test is needed.
constexpr std::array<ElephantMoves, 14> ELEPHANT_MOVES = {{
    {2, {18, 22}, 2},
    {6, {22, 26}, 2},
    {18, {2, 38}, 2},
    {22, {2, 6, 38, 42}, 4},
    {26, {6, 42}, 2},
    {38, {18, 22}, 2},
    {42, {22, 26}, 2},
    {47, {67, 63}, 2},
    {51, {71, 67}, 2},
    {63, {83, 47}, 2},
    {67, {87, 83, 51, 47}, 4},
    {71, {87, 51}, 2},
    {83, {67, 63}, 2},
    {87, {71, 67}, 2},
}};

// Slot ranges of the piece lists, indexed by piece type. Type index 3 owns the five slots 6 to 10,
// and index 6 owns only slot 15.
constexpr std::array<int, 7> FIRST_SLOT_OF_TYPE = {0, 2, 4, 6, 11, 13, 15};
constexpr std::array<int, 7> LAST_SLOT_OF_TYPE = {1, 3, 5, 10, 12, 14, 15};

// Any cell without the red bit, including an empty one, maps to index 0.
int SideIndexOfCell(uint32_t cell) {
    return (cell & SIDE_RED) ? 1 : 0;
}

// The bits above the type must be exactly one side code, so an empty or malformed cell fails the
// test.
bool IsValidPiece(uint32_t cell) {
    const uint32_t side = cell & ~7u;
    return (side == SIDE_BLACK || side == SIDE_RED) && (cell & 7) <= KING;
}

} // namespace

// bound_ is zeroed before anything can generate moves. The placement table is built only for the
// endgame viewer.
CViewerGame::CViewerGame(ViewerProgram program) : program_(program) {
    bound_.fill(0);
    NewGameCounted();
    userMove_ = NO_MOVE;
    history_.fill(HistoryRecord{});
    dragging_ = false;
    modify_ = false;
    notationFlag_ = 1;
    if (program_ == ViewerProgram::Yaxo) BuildPlacementTable();
}

// This does not recount the pieces; NewGameCounted does.
void CViewerGame::NewGame() {
    cells_ = VIEWER_START_BOARD;
    side_ = SIDE_RED;
    otherSide_ = SIDE_BLACK;
    current_ = end_ = 0;
    ComputeKey();
    RebuildPieceLists();
}

void CViewerGame::NewGameCounted() {
    NewGame();
    RebuildPieceLists();
    RecountPieces();
}

void CViewerGame::ResetPieceLists() {
    for (auto &list : pieceList_)
        list.fill(OFF_BOARD);
}

// Each piece takes the first free slot of its type's range. A piece with no free slot left, such
// as a third piece of a two-slot type on an edited board, stays on the board but is absent from
// the list.
void CViewerGame::RebuildPieceLists() {
    ResetPieceLists();
    for (int square = 0; square < BOARD_SIZE; ++square) {
        const uint32_t cell = cells_[square];
        if (!IsValidPiece(cell)) continue;
        const int type = static_cast<int>(cell & 7);
        auto &list = pieceList_[SideIndexOfCell(cell)];
        for (int slot = FIRST_SLOT_OF_TYPE[type]; slot <= LAST_SLOT_OF_TYPE[type]; ++slot) {
            if (list[slot] == OFF_BOARD) {
                list[slot] = static_cast<uint8_t>(square);
                break;
            }
        }
    }
}

void CViewerGame::RecountPieces() {
    for (auto &counts : pieceCount_)
        counts.fill(0);
    for (uint32_t cell : cells_)
        if (IsValidPiece(cell)) ++pieceCount_[SideIndexOfCell(cell)][cell & 7];
}

// The key is the XOR of PieceKey over every valid piece, so it depends only on the placement and
// not on the side to move.
void CViewerGame::ComputeKey() {
    key_ = 0;
    for (int square = 0; square < BOARD_SIZE; ++square)
        if (IsValidPiece(cells_[square])) key_ ^= PieceKey(cells_[square], square);
}

// Needed after cells_ was written directly (set-up, editing, loading), because the lists, counts
// and key are all derived from the cells.
void CViewerGame::ResetHistory() {
    current_ = end_ = 0;
    RebuildPieceLists();
    RecountPieces();
    ComputeKey();
}

int CViewerGame::FirstSlotOfType(int type) {
    return FIRST_SLOT_OF_TYPE[type];
}

// Returns the highest type whose range starts at or below the slot. For example, slot 8 gives the
// type whose range starts at 6.
int CViewerGame::SlotType(int slot) {
    for (int type = KING; type >= ROOK; --type)
        if (slot >= FIRST_SLOT_OF_TYPE[type]) return type;
    return ROOK;
}

uint64_t CViewerGame::PieceKey(uint32_t piece, int square) {
    // Black pieces use key rows 0 to 7 and red pieces rows 8 to 15.
    return ZOBRIST_KEYS[(piece & 7) + 8 * SideIndexOfCell(piece)][square];
}

bool CViewerGame::StartsFromInitialPosition() const {
    // Computed once, on the first call.
    static const uint64_t initialKey = [] {
        uint64_t key = 0;
        for (int square = 0; square < BOARD_SIZE; ++square)
            if (IsValidPiece(VIEWER_START_BOARD[square])) key ^= PieceKey(VIEWER_START_BOARD[square], square);
        return key;
    }();
    // Every ply swaps the side to move, so the side of the first ply follows from the current one.
    const uint64_t startKey = current_ > 0 ? history_[0].keyBefore : key_;
    // For example, at ply 3 with black to move, the first ply had red to move.
    const int startSide = current_ % 2 == 0 ? side_ : otherSide_;
    return startSide == SIDE_RED && startKey == initialKey;
}

void CViewerGame::SetSideToMove(int side) {
    side_ = side;
    // This relies on the two side codes summing to 24, and IsKingAttacked uses the same relation.
    otherSide_ = 24 - side;
}

void CViewerGame::SwapSide() {
    std::swap(side_, otherSide_);
}

// Linear search. It returns -1 when no slot holds the square, and MakeMove and TakeBack then leave
// the lists alone.
int CViewerGame::FindSlot(int sideIndex, int square) const {
    for (int slot = 0; slot < PIECE_SLOTS; ++slot)
        if (pieceList_[sideIndex][slot] == square) return slot;
    return -1;
}

// Plays without any legality check and returns 1 only when a king was captured. A refused move
// also returns 0 but leaves current_ unchanged, which is how the callers detect it. Records past
// HISTORY_SIZE are the scratch records used while moves are being tried.
int CViewerGame::MakeMove(MoveCode move) {
    const int from = MoveFrom(move), to = MoveTo(move);
    // The history never grows past its records, and a move needs a piece to move.
    if (current_ >= HISTORY_SIZE + SCRATCH_RECORDS || from >= BOARD_SIZE || to >= BOARD_SIZE ||
        !IsValidPiece(cells_[from]))
        return 0;
    const uint32_t mover = cells_[from];
    const uint32_t captured = cells_[to];
    HistoryRecord &record = history_[current_];
    record.keyBefore = key_;
    // Moves the mover's key term from the old square to the new one.
    key_ ^= PieceKey(mover, from) ^ PieceKey(mover, to);
    cells_[to] = mover;
    cells_[from] = EMPTY;
    const int moverSlot = FindSlot(SideIndexOfCell(mover), from);
    if (moverSlot >= 0) pieceList_[SideIndexOfCell(mover)][moverSlot] = static_cast<uint8_t>(to);
    if (IsValidPiece(captured)) {
        // The captured piece's side comes from its own cell, so a board with either side to move stays right.
        key_ ^= PieceKey(captured, to);
        const int capturedSlot = FindSlot(SideIndexOfCell(captured), to);
        if (capturedSlot >= 0) pieceList_[SideIndexOfCell(captured)][capturedSlot] = OFF_BOARD;
        --pieceCount_[SideIndexOfCell(captured)][captured & 7];
    }
    // Overwrites the record at current_, which ends the redo tail only for callers that also move
    // end_.
    record.move = move & MOVE_MASK;
    record.movingPiece = mover;
    record.capturedPiece = captured;
    ++current_;
    return IsValidPiece(captured) && (captured & 7) == KING ? 1 : 0;
}

// The record itself is not cleared, so GoToPly can replay it later as part of the redo tail.
void CViewerGame::TakeBack() {
    if (current_ <= 0) return;
    --current_;
    const HistoryRecord &record = history_[current_];
    const int from = MoveFrom(record.move), to = MoveTo(record.move);
    // The key is restored from the record, which also undoes any capture term.
    key_ = record.keyBefore;
    if (from >= BOARD_SIZE || to >= BOARD_SIZE) return;
    cells_[from] = record.movingPiece;
    cells_[to] = record.capturedPiece;
    if (IsValidPiece(record.movingPiece)) {
        const int moverSlot = FindSlot(SideIndexOfCell(record.movingPiece), to);
        if (moverSlot >= 0) pieceList_[SideIndexOfCell(record.movingPiece)][moverSlot] = static_cast<uint8_t>(from);
    }
    if (IsValidPiece(record.capturedPiece)) {
        const int type = static_cast<int>(record.capturedPiece & 7);
        auto &list = pieceList_[SideIndexOfCell(record.capturedPiece)];
        // The captured piece goes back into the first free slot of its type, which may differ from
        // the slot it held before the capture.
        for (int slot = FIRST_SLOT_OF_TYPE[type]; slot <= LAST_SLOT_OF_TYPE[type]; ++slot) {
            if (list[slot] == OFF_BOARD) {
                list[slot] = static_cast<uint8_t>(to);
                break;
            }
        }
        ++pieceCount_[SideIndexOfCell(record.capturedPiece)][type];
    }
}

// Refuses at HISTORY_SIZE, so the scratch records are never used by the game. Playing a move cuts
// off any redo tail by moving end_ to it, and stores the move's notation text.
void CViewerGame::MakeMoveWithText(MoveCode move) {
    if (current_ >= HISTORY_SIZE) return;
    const int before = current_;
    MakeMove(move & MOVE_MASK);
    if (current_ == before) return;
    end_ = current_;
    notes_[current_ - 1].clear();
    notes_[current_ - 1] = LastMoveText();
}

std::string CViewerGame::LastMoveText() const {
    return current_ > 0 ? HistoryMoveText(current_ - 1) : std::string();
}

std::string CViewerGame::HistoryMoveText(int record) const {
    // An out-of-range record yields the text of an empty piece with no move.
    if (record < 0 || record >= HISTORY_SIZE) return MoveToText(EMPTY, NO_MOVE, 0);
    return MoveToText(history_[record].movingPiece, history_[record].move, 0);
}

const std::string &CViewerGame::GetPlyText(int ply) const {
    // A static empty string, so the returned reference stays valid for out-of-range plies.
    static const std::string none;
    return ply >= 0 && ply < HISTORY_SIZE ? notes_[ply] : none;
}

// Works within 0 to end_ only. For example, at current_ 5 with end_ 8, a request for ply 10 is
// clamped to 8 and replays records 5, 6 and 7. Backwards, the side is swapped before each
// take-back; forwards, it is swapped after each replay.
void CViewerGame::GoToPly(int ply) {
    ply = std::clamp(ply, 0, end_);
    while (current_ > ply) {
        SwapSide();
        TakeBack();
    }
    while (current_ < ply) {
        const int before = current_;
        MakeMove(history_[current_].move);
        SwapSide();
        if (current_ == before) break;
    }
}

// Appends at the scratch bound. Once the buffer is full, further moves are dropped without notice.
void CViewerGame::AddMove(int from, int to) {
    const int at = bound_[LEVEL_COUNT + 1];
    if (at < MOVE_BUFFER_SIZE) {
        moves_[at] = MakeMoveCode(from, to);
        bound_[LEVEL_COUNT + 1] = at + 1;
    }
}

// Pseudo-legal moves of `side`. Level L owns moves_[bound_[L]] up to bound_[L+1]. Generating a
// level overwrites that level and every level above it, and it leaves level L+1 empty. Levels stop
// at LEVEL_COUNT - 2 so that bound_[level + 2] and the scratch bound at LEVEL_COUNT + 1 stay
// within the array.
int CViewerGame::GenerateMoves(int side, int level) {
    if (level < 1 || level > LEVEL_COUNT - 2) return 0;
    // The list grows at the scratch bound and is handed to its level when complete.
    bound_[level + 1] = bound_[level];
    bound_[LEVEL_COUNT + 1] = bound_[level];
    const auto own = [&](int square) { return (cells_[square] & side) != 0; };
    const auto empty = [&](int square) { return cells_[square] == EMPTY; };
    const auto addIfNotOwn = [&](int from, int to) {
        if (!own(to)) AddMove(from, to);
    };
    for (int square = 0; square < BOARD_SIZE; ++square) {
        const uint32_t cell = cells_[square];
        if (!(cell & side) || !IsValidPiece(cell)) continue;
        const int row = square / 9, column = square % 9;
        switch (cell & 7) {
        case ROOK:
        case CANNON: {
            const bool cannon = (cell & 7) == CANNON;
            const int steps[4] = {-1, 1, -9, 9};
            // Squares left to the edge in each direction. For example, square 0 gives 0 to the
            // left, 8 to the right, 0 up and 9 down.
            const int lengths[4] = {column, 8 - column, row, 9 - row};
            for (int d = 0; d < 4; ++d) {
                // A cannon slides over empty squares, takes the first occupied square as its
                // screen, and may capture only the next occupied square beyond it.
                bool screened = false;
                for (int n = 1, to = square + steps[d]; n <= lengths[d]; ++n, to += steps[d]) {
                    if (!screened) {
                        if (empty(to)) {
                            AddMove(square, to);
                            continue;
                        }
                        if (!cannon) {
                            addIfNotOwn(square, to);
                            break;
                        }
                        screened = true;
                    } else if (!empty(to)) {
                        addIfNotOwn(square, to);
                        break;
                    }
                }
            }
            break;
        }
        case KNIGHT: {
            struct Jump {
                // leg is the orthogonal square next to the knight in the direction of its two-step
                // displacement. An occupied leg blocks the jump. Only the target needs a bounds
                // test, because the leg always lies inside the board.
                int dRow, dColumn, leg;
            };
            static constexpr Jump jumps[8] = {{-1, 2, 1},  {-1, -2, -1}, {-2, 1, -9}, {-2, -1, -9},
                                              {1, -2, -1}, {1, 2, 1},    {2, -1, 9},  {2, 1, 9}};
            for (const Jump &jump : jumps) {
                const int toRow = row + jump.dRow, toColumn = column + jump.dColumn;
                if (toRow < 0 || toRow > 9 || toColumn < 0 || toColumn > 8) continue;
                if (empty(square + jump.leg)) addIfNotOwn(square, toRow * 9 + toColumn);
            }
            break;
        }
        case PAWN: {
            const bool red = side == SIDE_RED;
            // Once across the middle (red at row 4 or less, black at row 5 or more), a pawn may
            // also step sideways.
            const bool crossed = red ? row <= 4 : row >= 5;
            if (crossed) {
                if (column > 0) addIfNotOwn(square, square - 1);
                if (column < 8) addIfNotOwn(square, square + 1);
            }
            const int ahead = square + (red ? -9 : 9);
            if (ahead >= 0 && ahead < BOARD_SIZE) addIfNotOwn(square, ahead);
            break;
        }
        case ELEPHANT:
            for (const ElephantMoves &moves : ELEPHANT_MOVES) {
                if (moves.from != square) continue;
                for (int i = 0; i < moves.count; ++i) {
                    const int to = moves.to[i];
                    if (empty((square + to) / 2)) addIfNotOwn(square, to);
                }
            }
            break;
        case ADVISOR: {
            // The palace centre for each side. An advisor on the centre may go to the four
            // diagonal corners, and from anywhere else it may only return to the centre.
            const int centre = side == SIDE_RED ? 76 : 13;
            if (square == centre) {
                const std::array<int, 4> targets =
                    side == SIDE_RED ? std::array<int, 4>{84, 86, 68, 66} : std::array<int, 4>{5, 3, 21, 23};
                for (int to : targets)
                    addIfNotOwn(square, to);
            } else {
                addIfNotOwn(square, centre);
            }
            break;
        }
        case KING: {
            // Vertical steps must stay within rows 0 to 2 or 7 to 9, and horizontal steps within
            // columns 3 to 5. Facing kings are not generated here; IsKingAttacked checks them.
            const auto inPalaceRows = [](int to) { return to >= 0 && to < BOARD_SIZE && (to / 9 <= 2 || to / 9 >= 7); };
            if (column > 3) addIfNotOwn(square, square - 1);
            if (column < 5) addIfNotOwn(square, square + 1);
            if (inPalaceRows(square - 9)) addIfNotOwn(square, square - 9);
            if (inPalaceRows(square + 9)) addIfNotOwn(square, square + 9);
            break;
        }
        default:
            break;
        }
    }
    // Hands the finished list to the level and leaves the next level empty.
    bound_[level + 1] = bound_[LEVEL_COUNT + 1];
    bound_[level + 2] = bound_[level + 1];
    return bound_[level + 1] - bound_[level];
}

// `side` is the defender. Returns false when its king is not in its palace.
bool CViewerGame::IsKingAttacked(int side) const {
    const bool red = side == SIDE_RED;
    const uint32_t king = side | KING;
    const int enemy = 24 - side;
    int kingSquare = -1;
    for (int square : BLACK_PALACE) {
        // Red's palace is found by mirroring each square of black's palace through 89 - square.
        const int s = red ? 89 - square : square;
        if (cells_[s] == king) {
            kingSquare = s;
            break;
        }
    }
    // A board without the king (possible after editing) has nothing to attack.
    if (kingSquare < 0) return false;
    const uint32_t rook = enemy | ROOK, cannon = enemy | CANNON, knight = enemy | KNIGHT, pawn = enemy | PAWN;
    const uint32_t enemyKing = enemy | KING;
    const int row = kingSquare / 9, column = kingSquare % 9;
    // Towards the other side: "forward" for the defender is +9 for black, -9 for red.
    const int forward = red ? -9 : 9;

    // First and second pieces along a ray of `count` squares.
    const auto scan = [&](int step, int count, uint32_t &first, int &firstDistance, uint32_t &second) {
        first = second = EMPTY;
        firstDistance = 0;
        for (int n = 1, s = kingSquare + step; n <= count; ++n, s += step) {
            if (cells_[s] == EMPTY) continue;
            if (first == EMPTY) {
                first = cells_[s];
                firstDistance = n;
            } else {
                second = cells_[s];
                return;
            }
        }
    };

    uint32_t first, second;
    int distance;
    // Along the column towards the other side.
    scan(forward, red ? row : 9 - row, first, distance, second);
    // An enemy king first on the column means the kings face each other.
    if (first == rook || first == enemyKing || (first == pawn && distance == 1) || second == cannon) return true;
    // Along the row.
    scan(-1, column, first, distance, second);
    if (first == rook || (first == pawn && distance == 1) || second == cannon) return true;
    scan(1, 8 - column, first, distance, second);
    if (first == rook || (first == pawn && distance == 1) || second == cannon) return true;
    // Knights: the jumps from the other side's half are always inside the board; those from behind need rows.
    const int f = forward;
    const int rowsBehind = red ? 9 - row : row;
    // Offsets are relative to the king. leg is the square diagonal to the king that the knight's
    // path crosses. For example, with red f = -9, the knight at offset -11 is blocked by an
    // occupied square at -10.
    const struct {
        int offset, leg;
        int needRowsBehind;
    } knights[8] = {{f - 2, f - 1, 0},   {f + 2, f + 1, 0},   {2 * f - 1, f - 1, 0},   {2 * f + 1, f + 1, 0},
                    {-f - 2, -f - 1, 1}, {-f + 2, -f + 1, 1}, {-2 * f - 1, -f - 1, 2}, {-2 * f + 1, -f + 1, 2}};
    for (const auto &k : knights) {
        if (rowsBehind < k.needRowsBehind) continue;
        const int s = kingSquare + k.offset;
        if (s >= 0 && s < BOARD_SIZE && cells_[s] == knight && cells_[kingSquare + k.leg] == EMPTY) return true;
    }
    // Behind the king, inside the palace.
    if (rowsBehind >= 1) {
        if (cells_[kingSquare - f] == rook) return true;
        if (rowsBehind == 2) {
            const uint32_t between = cells_[kingSquare - f], two = cells_[kingSquare - 2 * f];
            if (two == rook && between == EMPTY) return true;
            if (two == cannon && between != EMPTY) return true;
        }
    }
    return false;
}

bool CViewerGame::IsBlackKingAttacked() const {
    return IsKingAttacked(SIDE_BLACK);
}

bool CViewerGame::IsRedKingAttacked() const {
    return IsKingAttacked(SIDE_RED);
}

// Requires a < b in the same column and checks only the squares strictly between them. For
// example, 4 and 85 check 13, 22 and so on up to 76.
bool CViewerGame::IsFileClear(int a, int b) const {
    if (a < 0 || b >= BOARD_SIZE || a >= b || a % 9 != b % 9) return false;
    for (int s = a + 9; s < b; s += 9)
        if (cells_[s] != EMPTY) return false;
    return true;
}

// Always uses level 1 from the start of the buffer, so every higher level is invalidated. The list
// is filtered in place, which is sound because kept never passes i.
int CViewerGame::LegalMoves(int side) {
    bound_[1] = bound_[2] = 0;
    GenerateMoves(side, 1);
    int kept = bound_[1];
    for (int i = bound_[1]; i < bound_[2]; ++i) {
        const MoveCode move = moves_[i];
        const int before = current_;
        const bool capturedKing = MakeMove(move) == 1;
        // Only a refused MakeMove skips the candidate. The scratch records let this work even when
        // the history is full.
        if (current_ == before) continue;
        const bool inCheck = side == SIDE_BLACK ? IsBlackKingAttacked() : IsRedKingAttacked();
        TakeBack();
        // A move is kept only if it neither captures the king nor leaves the mover's own king
        // attacked. Neither call swaps the side, because IsKingAttacked takes the side explicitly.
        if (!capturedKing && !inCheck) moves_[kept++] = move;
    }
    bound_[2] = kept;
    bound_[3] = kept;
    return bound_[2] - bound_[1];
}

// Like LegalMoves, but only for captures, and built on top of the lower levels, whose bounds must
// already be set.
int CViewerGame::LegalMovesAtLevel(int side, int level) {
    if (level < 1 || level > LEVEL_COUNT - 2) return 0;
    GenerateMoves(side, level);
    int kept = bound_[level];
    for (int i = bound_[level]; i < bound_[level + 1]; ++i) {
        const MoveCode move = moves_[i];
        if (cells_[MoveTo(move)] == EMPTY) continue;
        const int before = current_;
        const bool capturedKing = MakeMove(move) == 1;
        if (current_ == before) continue;
        const bool inCheck = side == SIDE_BLACK ? IsBlackKingAttacked() : IsRedKingAttacked();
        TakeBack();
        if (!capturedKing && !inCheck) moves_[kept++] = move;
    }
    bound_[level + 1] = kept;
    bound_[level + 2] = kept;
    return bound_[level + 1] - bound_[level];
}

bool CViewerGame::IsLegalMove(MoveCode move) {
    // Rebuilds level 1 for the side to move on every call.
    const int count = LegalMoves(side_);
    for (int i = 0; i < count; ++i)
        if ((moves_[bound_[1] + i] & MOVE_MASK) == move) return true;
    return false;
}

bool CViewerGame::IsPieceAllowedOn(uint32_t piece, int square) {
    if (piece == EMPTY) return true;
    if (!IsValidPiece(piece) || square < 0 || square >= BOARD_SIZE) return false;
    // Looks up the side's permitted squares for that piece type. An empty piece is allowed
    // anywhere.
    return (ALLOWED_SQUARES[SideIndexOfCell(piece)][square] & ALLOWED_SQUARE_BITS[piece & 7]) != 0;
}

void CViewerGame::OnLButtonDown(IViewerBoardDrawer &drawer, int x, int y) {
    if (dragging_) return;
    const int square = drawer.HitTest(x, y);
    if (square < 0 || square >= BOARD_SIZE) return;
    const uint32_t cell = cells_[square];
    // In modify mode any non-empty cell can be picked up; otherwise only the side to move's own
    // pieces can.
    const bool pickable = modify_ ? cell != EMPTY : IsValidPiece(cell) && (cell & side_) != 0;
    if (!pickable) return;
    pickedSquare_ = square;
    dragging_ = true;
    draggedPiece_ = cell;
    // Only cells_ changes, so the board repaints without the piece. The key and the piece lists
    // are left untouched.
    cells_[square] = EMPTY;
    drawer.InvalidateSquare(square);
    drawer.UpdateNow();
    drawer.BeginDrag(draggedPiece_, x, y);
}

void CViewerGame::OnMouseMove(IViewerBoardDrawer &drawer, int x, int y) {
    if (dragging_) drawer.DragMove(x, y);
}

// Returns 1 when a legal move was dropped; it is stored in userMove_ and not played here.
int CViewerGame::OnLButtonUp(IViewerBoardDrawer &drawer, int x, int y) {
    if (!dragging_) return 0;
    drawer.EndDrag();
    // The piece is restored first, so the legality test plays from a complete board, and an
    // off-board drop leaves the piece where it was.
    cells_[pickedSquare_] = draggedPiece_;
    dragging_ = false;
    const int hit = drawer.HitTest(x, y);
    dropSquare_ = hit >= 0 && hit < BOARD_SIZE ? hit : OFF_BOARD;
    int result = 0;
    if (dropSquare_ == pickedSquare_) {
        drawer.InvalidateSquare(pickedSquare_);
    } else if (modify_) {
        drawer.InvalidateSquare(pickedSquare_);
        if (dropSquare_ != OFF_BOARD) {
            drawer.InvalidateSquare(dropSquare_);
            if (IsPieceAllowedOn(draggedPiece_, dropSquare_)) {
                // Replaces whatever stood on the drop square. Only cells_ changes; the piece
                // lists, counts and key are left as they were.
                cells_[dropSquare_] = cells_[pickedSquare_];
                cells_[pickedSquare_] = EMPTY;
            }
        }
    } else {
        const MoveCode move = MakeMoveCode(pickedSquare_, dropSquare_);
        // A full history takes no more moves.
        if (dropSquare_ != OFF_BOARD && !IsHistoryFull() && IsLegalMove(move)) {
            userMove_ = move;
            result = 1;
        } else {
            drawer.InvalidateSquare(pickedSquare_);
        }
    }
    draggedPiece_ = EMPTY;
    return result;
}
